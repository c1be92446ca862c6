import { Search } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { useNavigate } from 'react-router';

/** Keeps its text after submitting; the search page does not write back into it. */
export function HeaderSearch() {
  const navigate = useNavigate();
  const [text, setText] = useState('');

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const query = text.trim();
    if (query) void navigate(`/search?q=${encodeURIComponent(query)}`);
  };

  return (
    <form role="search" onSubmit={submit} className="relative min-w-0 flex-1 max-w-md">
      <Search className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-base-500" />
      <input
        type="text"
        aria-label="Search packs"
        value={text}
        onChange={(event) => setText(event.target.value)}
        placeholder="Search packs, creators, tags…"
        className="h-9 w-full rounded-lg border border-base-700/50 bg-base-850 pl-9 pr-3 text-sm text-base-100 placeholder:text-base-500 transition-colors focus:border-[var(--app-accent)]/60 focus:outline-none"
      />
    </form>
  );
}
