// The template picker: a new document blank or from a template, a template inserted into the
// open document, and (in manage mode) the way into the editor of the user's templates. It only
// chooses; the shell's file operations do the work and close it when they go ahead.
import { useMemo, useState, useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { Icon } from "../../ui/shell/icons";
import { useEscapeKey } from "../../ui/shell/useEscapeKey";
import { useTemplateListStore } from "../../ui/stores";
import { asDocTemplates, type DocTemplate } from "./docTemplate";
import { DocTemplateEditor } from "./DocTemplateEditor";
import { pickerListing } from "./pickerModel";

export type DocTemplatePickerMode = "create" | "manage";

export interface DocTemplatePickerProps {
  mode: DocTemplatePickerMode;
  onClose(): void;
  onCreate(template: DocTemplate): void;
  onCreateBlank(name: string): void;
  /** Given only while a document is open. */
  onInsert?: (template: DocTemplate) => void;
}

function footLine(mode: DocTemplatePickerMode, docOpen: boolean): string {
  if (mode === "create") return "New documents are saved to the workspace root · you can move them anytime.";
  if (docOpen) return "Click a template to create a new file · Insert adds it to the open document.";
  return "Created at the workspace root · you'll name it next.";
}

export function DocTemplatePicker({ mode, onClose, onCreate, onCreateBlank, onInsert }: DocTemplatePickerProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const rows = useTemplateListStore((s) => s.docTemplates);
  const templates = useMemo(() => asDocTemplates(rows), [rows]);
  const [search, setSearch] = useState("");
  const [blankName, setBlankName] = useState("");
  const [editing, setEditing] = useState<{ template: DocTemplate | null } | null>(null);
  useEscapeKey(onClose);

  const listing = pickerListing(templates, search);
  const manage = mode === "manage";
  const canEdit = (t: DocTemplate) => manage && !t.builtin;
  const createBlank = () => {
    const name = blankName.trim();
    if (name !== "") onCreateBlank(name);
  };
  const insertButton = (t: DocTemplate) =>
    onInsert && (
      <button type="button" className="tpl-insert" data-tip="Insert into the current document" onClick={() => onInsert(t)}>
        <Icon name="corner-down-right" size={13} /> Insert
      </button>
    );

  return (
    <div className="scrim center" onClick={onClose}>
      <div ref={modal} className="templates-modal" role="dialog" aria-label={manage ? "Document templates" : "Create new document"} onClick={(e) => e.stopPropagation()}>
        <div className="templates-head">
          {manage ? (
            <>
              <h2>Document templates</h2>
              <button type="button" className="btn btn-outline" onClick={() => setEditing({ template: null })}>
                <Icon name="plus" size={14} /> New template
              </button>
              <p className="muted">
                {onInsert ? "Start a new file, or insert into the current document" : "Start from a template — scaffolds a new markdown file"}
              </p>
            </>
          ) : (
            <>
              <h2>Create new document</h2>
              <p className="muted">A blank space for your idea — name it and hit Create, or start from a template below.</p>
              <div className="tpl-blank">
                <input
                  className="input-text tpl-blank-input"
                  placeholder="Document name…"
                  aria-label="Document name"
                  autoFocus
                  value={blankName}
                  onChange={(e) => setBlankName(e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === "Enter") createBlank();
                  }}
                />
                <button type="button" className="btn btn-primary" disabled={blankName.trim() === ""} onClick={createBlank}>
                  Create
                </button>
              </div>
            </>
          )}
        </div>
        <div className="templates-search">
          <Icon name="search" size={14} />
          <input placeholder="Search templates…" aria-label="Search templates" autoFocus={manage} value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        <div className="templates-scroll">
          {!manage && listing.count > 0 && <div className="tpl-or">Start from a template</div>}
          {listing.cards.length > 0 && (
            <div className="templates-grid">
              {listing.cards.map((t) => (
                <div key={t.id} className="tpl-card-wrap">
                  <button type="button" className="tpl-card" data-tip="Create a new file" onClick={() => onCreate(t)}>
                    <span className="tpl-ic">
                      <Icon name={t.icon} size={18} />
                    </span>
                    <span className="tpl-name">{t.name}</span>
                    <span className="tpl-desc">{t.description}</span>
                  </button>
                  {insertButton(t)}
                  {canEdit(t) && (
                    <button
                      type="button"
                      className="tpl-insert tpl-edit-btn"
                      data-tip="Edit this template"
                      aria-label="Edit this template"
                      onClick={() => setEditing({ template: t })}
                    >
                      <Icon name="pencil" size={13} />
                    </button>
                  )}
                </div>
              ))}
            </div>
          )}
          {listing.groups.map((g) => (
            <div key={g.category} className="tpl-group">
              <div className="tpl-cat">
                {g.category} <span className="tpl-cat-count">{g.templates.length}</span>
              </div>
              <div className="tpl-rows">
                {g.templates.map((t) => (
                  <div key={t.id} className="tpl-item">
                    <button type="button" className="tpl-row" data-tip={t.description || undefined} onClick={() => onCreate(t)}>
                      <span className="tpl-row-ic">
                        <Icon name={t.icon} size={15} />
                      </span>
                      <span className="tpl-row-text">
                        <span className="tpl-row-name">{t.name}</span>
                        {t.description !== "" && <span className="tpl-row-desc">{t.description}</span>}
                      </span>
                    </button>
                    {insertButton(t)}
                    {canEdit(t) && (
                      <button type="button" className="tpl-insert" onClick={() => setEditing({ template: t })}>
                        Edit
                      </button>
                    )}
                  </div>
                ))}
              </div>
            </div>
          ))}
          {listing.count === 0 && <div className="tpl-empty">No templates match “{search.trim()}”.</div>}
        </div>
        <div className="templates-foot">
          <span className="muted">{footLine(mode, onInsert !== undefined)}</span>
          <button type="button" className="btn btn-ghost" onClick={onClose}>
            Cancel
          </button>
        </div>
      </div>
      {editing && (
        <div onClick={(e) => e.stopPropagation()}>
          <DocTemplateEditor
            initial={editing.template}
            isNew={editing.template === null}
            onClose={() => setEditing(null)}
            onSaved={() => setEditing(null)}
            onDeleted={() => setEditing(null)}
          />
        </div>
      )}
    </div>
  );
}
