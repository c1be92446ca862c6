import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';

/**
 * A block laid out on its own, for content that changes at every key typed
 * elsewhere (the editor's title follows Name; the tag badges follow Tags).
 *
 * In WebKitGTK's window a change of layout inside the page's scrolling area
 * lays out and repaints that whole area, some 25 ms of work a key, which a
 * busy machine stretches past the time between two keys. Size and layout
 * containment make this box the end of the layout a change sets off; its
 * height follows its content's through a ResizeObserver, so the page around
 * it is laid out again only when the content takes another line.
 */
export function LaidOutAlone({ className, children }: { className?: string; children: ReactNode }) {
  const content = useRef<HTMLDivElement>(null);
  const [height, setHeight] = useState<number>();

  useLayoutEffect(() => {
    const element = content.current;
    if (!element) return;
    const measure = () => setHeight(element.getBoundingClientRect().height);
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  return (
    <div className={className} style={{ contain: 'size layout', height }}>
      <div ref={content}>{children}</div>
    </div>
  );
}
