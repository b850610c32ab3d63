// Small helpers the document views share; the icon and the Escape hook are the frame's own.
import type { Doc } from "../model/doc";

export { Icon } from "../../ui/shell/icons";
export { useEscapeKey } from "../../ui/shell/useEscapeKey";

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
