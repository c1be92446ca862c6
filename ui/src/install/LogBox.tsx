import { mergeClassNames } from '../kit';

/**
 * An install's log lines in a scrolling box. Long lines wrap rather than run
 * past the edge, and the box takes focus so a keyboard can scroll it.
 */
export function LogBox({ lines, label, className }: { lines: string[]; label: string; className?: string }) {
  return (
    <pre
      role="region"
      aria-label={label}
      tabIndex={0}
      className={mergeClassNames(
        'overflow-y-auto whitespace-pre-wrap break-words rounded-lg border border-base-700/60 bg-base-900 p-3 text-left font-mono text-xs text-base-300',
        className,
      )}
    >
      {lines.join('\n')}
    </pre>
  );
}
