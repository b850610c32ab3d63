// A document too large for the editor and the preview, shown as plain, read-only text. Long
// lines are cut into rows of a fixed width and only the rows in view are drawn, so a file of
// many megabytes on one line opens at once and scrolls without work that grows with its size.
import { useMemo, useRef, useState, type UIEvent } from "react";

/** Above this many characters a document opens in the plain view. */
export const LARGE_DOC_CHARS = 2_000_000;
/** A line longer than this opens the document in the plain view too: laying it out stalls the editor. */
export const LONG_LINE_CHARS = 100_000;

/**
 * Above this many characters the rendered preview is not built (its markdown tree costs far
 * more than the editor's view of the same text); the source is shown in its place.
 */
export const PREVIEW_LIMIT_CHARS = 200_000;

export const ROW_CHARS = 200;
const ROW_PX = 20;
const OVERSCAN_ROWS = 20;

function longestLine(text: string, limit: number): number {
  let longest = 0;
  let at = 0;
  while (at <= text.length) {
    const next = text.indexOf("\n", at);
    const end = next < 0 ? text.length : next;
    longest = Math.max(longest, end - at);
    if (longest > limit || next < 0) break;
    at = next + 1;
  }
  return longest;
}

function megabytes(chars: number): string {
  return (chars / 1_000_000).toFixed(1) + " MB";
}

/** Why a text opens in the plain view, in the words of its notice; null when it opens as usual. */
export function largeDocReason(text: string): string | null {
  if (text.length > LARGE_DOC_CHARS) {
    return `This document is ${megabytes(text.length)}, too large to edit or preview here without stalling the window.`;
  }
  const longest = longestLine(text, LONG_LINE_CHARS);
  if (longest > LONG_LINE_CHARS) {
    return `This document has a line of more than ${LONG_LINE_CHARS.toLocaleString("en-US")} characters, too long to edit or preview here without stalling the window.`;
  }
  return null;
}

/** Why a text is shown without its preview, in the words of its notice; null when it is previewed. */
export function noPreviewReason(text: string): string | null {
  if (text.length <= PREVIEW_LIMIT_CHARS) return null;
  return `This document is ${Math.round(text.length / 1000).toLocaleString("en-US")} KB, too large to preview without stalling the window; it is shown as source.`;
}

/** Where each drawn row starts and ends in the text: lines cut every `ROW_CHARS` characters. */
export function plainRows(text: string): { starts: number[]; ends: number[] } {
  const starts: number[] = [];
  const ends: number[] = [];
  let at = 0;
  for (;;) {
    const next = text.indexOf("\n", at);
    const end = next < 0 ? text.length : next;
    const lineEnd = end > at && text[end - 1] === "\r" ? end - 1 : end;
    let row = at;
    do {
      starts.push(row);
      ends.push(Math.min(row + ROW_CHARS, lineEnd));
      row += ROW_CHARS;
    } while (row < lineEnd);
    if (next < 0) break;
    at = next + 1;
  }
  return { starts, ends };
}

export function PlainTextView({ text }: { text: string }) {
  const rows = useMemo(() => plainRows(text), [text]);
  const box = useRef<HTMLDivElement>(null);
  const [top, setTop] = useState(0);
  const height = box.current?.clientHeight ?? 800;
  const first = Math.max(0, Math.floor(top / ROW_PX) - OVERSCAN_ROWS);
  const last = Math.min(rows.starts.length, Math.ceil((top + height) / ROW_PX) + OVERSCAN_ROWS);
  const drawn = [];
  for (let i = first; i < last; i++) {
    drawn.push(
      <div key={i} className="plain-row" style={{ top: i * ROW_PX, height: ROW_PX, lineHeight: `${ROW_PX}px` }}>
        {text.slice(rows.starts[i], rows.ends[i])}
      </div>,
    );
  }
  return (
    <div ref={box} className="plain-text" data-view="PlainTextView" onScroll={(e: UIEvent<HTMLDivElement>) => setTop(e.currentTarget.scrollTop)}>
      <div className="plain-rows" style={{ height: rows.starts.length * ROW_PX }}>
        {drawn}
      </div>
    </div>
  );
}
