// "Compare version": an older text of the open document against the current one, word by word,
// with the restore of the older text.
import { useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { diffWords } from "diff";
import type { CSSProperties } from "react";
import { relativeTime } from "../model/relativeTime";
import { Icon, useEscapeKey } from "../graph/viewKit";
import type { HistoryItem } from "./records";

const ADDED: CSSProperties = {
  background: "color-mix(in srgb, var(--sage-400) 30%, transparent)",
  borderRadius: 3,
};
const REMOVED: CSSProperties = {
  background: "color-mix(in srgb, var(--coral-400) 28%, transparent)",
  borderRadius: 3,
  textDecoration: "line-through",
};

export interface CompareVersionDialogProps {
  item: HistoryItem;
  oldText: string;
  newText: string;
  onClose: () => void;
  onRestore: (text: string) => void;
}

export function CompareVersionDialog({ item, oldText, newText, onClose, onRestore }: CompareVersionDialogProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useEscapeKey(onClose);
  const same = oldText === newText;
  return (
    <div className="scrim center" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={modal}
        className="composer-modal compare-modal"
        role="dialog"
        aria-label="Compare version"
        style={{ width: "min(860px, 94vw)", maxHeight: "82vh" }}
      >
        <div className="composer-head" style={{ background: "transparent", borderBottom: "1px solid var(--line)" }}>
          <span className="ch-ic" style={{ background: "var(--accent)" }}>
            <Icon name="history" size={18} />
          </span>
          <div>
            <h2>Compare version</h2>
            <div className="sub">
              {item.kind === "commit" ? "Commit" : "Snapshot"} · {relativeTime(item.timestamp)} · {item.meta}
            </div>
          </div>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        <div className="diff-head">
          <span style={{ color: "var(--coral-400)" }}>this version</span>
          <span aria-hidden="true">›</span>
          <span style={{ color: "var(--sage-400)" }}>current on disk</span>
        </div>
        {same ? (
          <div className="empty-hint">This version is identical to the current file.</div>
        ) : (
          <div className="diff-body" style={{ whiteSpace: "pre-wrap" }}>
            {diffWords(oldText, newText).map((part, i) => (
              <span key={i} style={part.added ? ADDED : part.removed ? REMOVED : undefined} data-part={part.added ? "added" : part.removed ? "removed" : "same"}>
                {part.value}
              </span>
            ))}
          </div>
        )}
        <div className="composer-foot">
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn btn-primary" onClick={() => onRestore(oldText)}>
            <Icon name="history" /> Restore this version
          </button>
        </div>
      </div>
    </div>
  );
}
