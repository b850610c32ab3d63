// The task page's notes dialog and its document picker.
import { useState } from "react";
import type { Doc } from "../../../documents";
import { DocTypeSwatch, Icon } from "../../../ui/shell/icons";
import { PlanningModal } from "../prefs/PlanningModal";
import { docLabel, matchDocs } from "./taskPage";

export function TaskNotesDialog({ initial, onClose, onSave }: { initial: string; onClose(): void; onSave(text: string): void }) {
  const [text, setText] = useState(initial);
  return (
    <PlanningModal
      title="Notes"
      line="Context for this task — plain text."
      icon="file-text"
      width={560}
      onClose={onClose}
      foot={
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
      }
    >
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
    </PlanningModal>
  );
}

export function LinkDocumentsDialog({ linkable, onLink, onClose }: { linkable: readonly Doc[]; onLink(relpath: string): void; onClose(): void }) {
  const [query, setQuery] = useState("");
  const matches = matchDocs(linkable, query);
  return (
    <PlanningModal
      title="Link documents"
      line="Pick documents to attach to this task."
      icon="file-text"
      width={560}
      onClose={onClose}
      headButton={
        <button type="button" className="btn btn-primary" onClick={onClose}>
          Done
        </button>
      }
    >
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
    </PlanningModal>
  );
}
