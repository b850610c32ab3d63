// The basket: deleted documents, newest first, until they are restored or deleted for good.
import { useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { useStore } from "zustand";
import { Icon, useEscapeKey } from "../graph/viewKit";
import { useTrashStore, type TrashStoreApi } from "../service/trashStore";
import { basketName, type TrashEntry } from "./records";

/** The basket's own age: minutes, hours or days ago, each rounded; never a date. */
export function basketAge(deletedAt: number, now: number = Date.now()): string {
  const seconds = (now - deletedAt) / 1000;
  if (seconds < 60) return "just now";
  const minutes = seconds / 60;
  if (minutes < 60) return `${Math.round(minutes)}m ago`;
  const hours = minutes / 60;
  if (hours < 24) return `${Math.round(hours)}h ago`;
  return `${Math.round(hours / 24)}d ago`;
}

function basketFolder(relpath: string): string {
  const at = relpath.lastIndexOf("/");
  return at < 0 ? "Root" : relpath.slice(0, at) + "/";
}

export interface BasketModalProps {
  onRestore: (entry: TrashEntry) => void;
  onDeleteForever: (entry: TrashEntry) => void;
  onEmpty: () => void;
  onClose: () => void;
  /** The basket list; the app's own by default. */
  store?: TrashStoreApi;
  now?: () => number;
}

export function BasketModal({ onRestore, onDeleteForever, onEmpty, onClose, store = useTrashStore, now = Date.now }: BasketModalProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useEscapeKey(onClose);
  const entries = useStore(store, (s) => s.entries);
  const at = now();
  return (
    <div className="scrim center" onClick={(e) => e.target === e.currentTarget && onClose()}>
      <div ref={modal} className="graph-modal" role="dialog" aria-label="Basket">
        <div className="graph-head">
          <Icon name="trash" size={18} />
          <h2>Basket</h2>
          <span className="muted">
            {entries.length} {entries.length === 1 ? "item" : "items"}
          </span>
          <button type="button" className="btn btn-ghost danger" disabled={entries.length === 0} onClick={onEmpty}>
            Empty basket
          </button>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Close
          </button>
        </div>
        <div className="basket-body">
          {entries.length === 0 ? (
            <div className="empty-hint">The basket is empty. Documents you delete land here and can be restored.</div>
          ) : (
            entries.map((entry) => (
              <div className="basket-row" key={entry.id}>
                <span className="basket-glyph">
                  <Icon name="file-text" />
                </span>
                <div className="basket-meta">
                  <div className="basket-name">{basketName(entry)}</div>
                  <div className="basket-sub">
                    {basketFolder(entry.relpath)} · deleted {basketAge(entry.deletedAt, at)}
                  </div>
                </div>
                <button type="button" className="btn btn-ghost" onClick={() => onRestore(entry)}>
                  <Icon name="history" /> Restore
                </button>
                <button
                  type="button"
                  className="row-menu-btn"
                  title="Delete forever"
                  aria-label="Delete forever"
                  onClick={() => onDeleteForever(entry)}
                >
                  <Icon name="trash" />
                </button>
              </div>
            ))
          )}
        </div>
      </div>
    </div>
  );
}
