// The note editor dialog: title, scope (type and item), tag and body of one draft.
import { useCallback } from "react";
import { Icon } from "../../ui/shell/icons";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import { DialogFrame } from "./DialogFrame";
import {
  noteScopeLabels,
  noteScopeTypes,
  noteTagLabels,
  noteTags,
  type NoteDraft,
  type NoteScopeType,
  type NoteTag,
  type ScopeOption,
} from "./notes";

export interface NoteEditorProps {
  draft: NoteDraft;
  setDraft(draft: NoteDraft | null): void;
  scopeOptions: Record<NoteScopeType, ScopeOption[]>;
  onSave(): void;
  /** Given only for a stored note. */
  onDelete?: () => void;
}

export function NoteEditor({ draft, setDraft, scopeOptions, onSave, onDelete }: NoteEditorProps) {
  const close = useCallback(() => setDraft(null), [setDraft]);
  useEscapeKey(close);
  const options = scopeOptions[draft.scopeType];
  const itemDisabled = draft.scopeType === "product" || options.length === 0;
  const heading = draft.relpath ? "Edit note" : "New note";
  const edit = (change: Partial<NoteDraft>) => setDraft({ ...draft, ...change });

  return (
    <DialogFrame
      label={heading}
      className="note-modal"
      width="min(540px, 94vw)"
      icon="book"
      iconBackground="var(--t-notes, var(--ink-mute))"
      title={heading}
      sub="Saved to the Notes page with its scope and tag."
      onDismiss={close}
      foot={
        <>
          {onDelete && (
            <button type="button" className="btn btn-ghost danger" onClick={onDelete}>
              <Icon name="trash" size={14} /> Delete
            </button>
          )}
          <div className="spacer" />
          <button type="button" className="btn btn-ghost" onClick={close}>
            Cancel
          </button>
          <button type="button" className="btn btn-primary" onClick={onSave}>
            Save note
          </button>
        </>
      }
    >
      <div className="note-modal-body">
        <div className="field">
          <label htmlFor="note-title">Title</label>
          <input
            id="note-title"
            className="input"
            placeholder="Note title"
            autoFocus
            value={draft.title}
            onChange={(e) => edit({ title: e.target.value })}
          />
        </div>
        <div className="note-select-row">
          <div className="field">
            <label htmlFor="note-scope-type">Tag type</label>
            <select
              id="note-scope-type"
              className="input"
              value={draft.scopeType}
              onChange={(e) => {
                const scopeType = e.target.value as NoteScopeType;
                edit({ scopeType, scopeRef: scopeOptions[scopeType][0]?.value ?? "" });
              }}
            >
              {noteScopeTypes.map((type) => (
                <option key={type} value={type}>
                  {noteScopeLabels[type]}
                </option>
              ))}
            </select>
          </div>
          <div className="field">
            <label htmlFor="note-scope-item">Item</label>
            <select
              id="note-scope-item"
              className="input"
              disabled={itemDisabled}
              value={options.length === 0 ? "" : draft.scopeRef}
              onChange={(e) => edit({ scopeRef: e.target.value })}
            >
              {options.length === 0 ? (
                <option value="">None</option>
              ) : (
                // A ref whose record is gone stays selectable, so saving keeps it.
                [
                  ...(options.some((o) => o.value === draft.scopeRef) ? [] : [{ value: draft.scopeRef, text: noteScopeLabels[draft.scopeType] }]),
                  ...options,
                ].map((o) => (
                  <option key={o.value} value={o.value}>
                    {o.text}
                  </option>
                ))
              )}
            </select>
          </div>
          <div className="field">
            <label htmlFor="note-tag">Tag</label>
            <select id="note-tag" className="input" value={draft.tag} onChange={(e) => edit({ tag: e.target.value as NoteTag })}>
              {noteTags.map((tag) => (
                <option key={tag} value={tag}>
                  {noteTagLabels[tag]}
                </option>
              ))}
            </select>
          </div>
        </div>
        <div className="field">
          <label htmlFor="note-body">Note</label>
          <textarea
            id="note-body"
            className="input serif"
            rows={6}
            placeholder="Write your note…"
            value={draft.body}
            onChange={(e) => edit({ body: e.target.value })}
          />
        </div>
      </div>
    </DialogFrame>
  );
}
