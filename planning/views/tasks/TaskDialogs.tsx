// The task page's notes dialog and its document picker.
import { useCallback, useState, type ReactNode } from "react";
import type { Doc } from "../../../documents";
import { DocTypeSwatch, Icon } from "../../../ui/shell/icons/Icon";
import { useEscapeKey } from "../../../ui/shell/useEscapeKey";
import { docLabel, matchDocs } from "./taskPage";

function Modal({ title, width, onClose, children }: { title: string; width: number; onClose(): void; children: ReactNode }) {
  return (
    <div className="scrim center dialog-scrim" onClick={onClose}>
      <div
        className="modal dialog-panel"
        role="dialog"
        aria-modal="true"
        aria-label={title}
        style={{ width: `min(${width}px, 94vw)` }}
        onClick={(e) => e.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}

export function TaskNotesDialog({ initial, onClose, onSave }: { initial: string; onClose(): void; onSave(text: string): void }) {
  const [text, setText] = useState(initial);
  const close = useCallback(() => onClose(), [onClose]);
  useEscapeKey(close);
  return (
    <Modal title="Notes" width={560} onClose={close}>
      <div className="dialog-head">
        <Icon name="file-text" size={16} />
        <div>
          <h3 className="dialog-title">Notes</h3>
          <p className="muted">Context for this task — plain text.</p>
        </div>
        <span className="spacer" />
        <button type="button" className="btn btn-ghost" onClick={close}>
          Close
        </button>
      </div>
      <label className="dialog-body field">
        <span className="dialog-label">Note</span>
        <textarea
          className="input"
          rows={9}
          autoFocus
          placeholder="Anything worth capturing for this task — context, links, acceptance notes. Plain text."
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
      </label>
      <div className="dialog-foot">
        <span className="spacer" />
        <button type="button" className="btn btn-ghost" onClick={close}>
          Cancel
        </button>
        <button
          type="button"
          className="btn btn-primary"
          onClick={() => {
            onSave(text.trim());
            onClose();
          }}
        >
          Save note
        </button>
      </div>
    </Modal>
  );
}

export function LinkDocumentsDialog({ linkable, onLink, onClose }: { linkable: readonly Doc[]; onLink(relpath: string): void; onClose(): void }) {
  const [query, setQuery] = useState("");
  const close = useCallback(() => onClose(), [onClose]);
  useEscapeKey(close);
  const matches = matchDocs(linkable, query);
  return (
    <Modal title="Link documents" width={560} onClose={close}>
      <div className="dialog-head">
        <Icon name="file-text" size={16} />
        <div>
          <h3 className="dialog-title">Link documents</h3>
          <p className="muted">Pick documents to attach to this task.</p>
        </div>
        <span className="spacer" />
        <button type="button" className="btn btn-primary" onClick={close}>
          Done
        </button>
      </div>
      <div className="dialog-body">
        <span className="input-prefix">
          <Icon name="search" size={14} />
          <input className="input" autoFocus aria-label="Search documents" placeholder="Search documents…" value={query} onChange={(e) => setQuery(e.target.value)} />
        </span>
        <div className="link-docs">
          {linkable.length === 0 ? (
            <p className="muted">Every document is already linked.</p>
          ) : matches.length === 0 ? (
            <p className="muted">No documents match your search.</p>
          ) : (
            matches.map((doc) => (
              <button key={doc.relpath} type="button" className="link-doc" data-tip={`Link ${doc.relpath}`} onClick={() => onLink(doc.relpath)}>
                <DocTypeSwatch type={doc.type} />
                <span>{docLabel(doc)}</span>
                <span className="spacer" />
                <Icon name="plus" size={13} />
              </button>
            ))
          )}
        </div>
      </div>
    </Modal>
  );
}
