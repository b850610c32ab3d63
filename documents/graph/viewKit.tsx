// Stand-ins for the frame's `Icon` and `useEscapeKey`, with the same props and
// contract, for the few icons these views draw. Swap the imports for the frame's
// own once `ui/shell` provides them; nothing else changes.
import { useEffect, type CSSProperties } from "react";
import { Copy, FileText, Network, type IconNode } from "lucide";
import type { Doc } from "../model/doc";

const ICONS: Readonly<Record<string, IconNode>> = { network: Network, copy: Copy, "file-text": FileText };

export function Icon(props: { name: string; size?: number; className?: string; style?: CSSProperties }) {
  const node = ICONS[props.name];
  if (!node) return null;
  const size = props.size ?? 16;
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      className={props.className}
      style={props.style}
      aria-hidden="true"
    >
      {node.map(([tag, attrs], i) => {
        const Tag = tag as "path";
        return <Tag key={i} {...(attrs as Record<string, string>)} />;
      })}
    </svg>
  );
}

/** Calls `callback` on Escape while the caller is mounted. */
export function useEscapeKey(callback: () => void): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.stopPropagation();
      callback();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [callback]);
}

/** en-US grouping for every count the views show. */
export function formatCount(n: number): string {
  return n.toLocaleString("en-US");
}

/**
 * The modals' open action: the listed document with that relpath is opened and
 * the modal closed; a relpath no longer in the list does nothing.
 */
export function openListedDoc(docs: readonly Doc[], relpath: string, onOpenDoc: (doc: Doc) => void, onClose: () => void): void {
  const doc = docs.find((d) => d.relpath === relpath);
  if (!doc) return;
  onOpenDoc(doc);
  onClose();
}
