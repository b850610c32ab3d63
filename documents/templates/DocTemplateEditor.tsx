// The modal editor of one user document template, raised above the picker.
import { useState, useRef } from "react";
import { useModalFocus } from "../../ui/shell/useModalFocus";
import { useServices } from "../../ui/stores/services";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { useOwnEscape } from "../../ui/shell/useEscapeKey";
import { useTemplateListStore, useToastStore } from "../../ui/stores";
import type { DocTemplate } from "./docTemplate";
import { docTemplateActions, type DocTemplateActions } from "./templateActions";

export interface TemplateFields {
  name: string;
  filename: string;
  description: string;
  body: string;
}

/** The record a save writes, or null when name or body is blank; the category is never kept. */
export function templateFromFields(fields: TemplateFields, id: string): DocTemplate | null {
  const name = fields.name.trim();
  if (name === "" || fields.body.trim() === "") return null;
  return {
    id,
    name,
    description: fields.description.trim() || "User template",
    icon: "file-text",
    filename: fields.filename.trim() || "note.md",
    body: fields.body,
    builtin: false,
  };
}

export function DocTemplateEditor(props: {
  initial: DocTemplate | null;
  isNew: boolean;
  onClose(): void;
  onSaved(): void;
  onDeleted(): void;
  newId?: () => string;
}) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const services = useServices();
  const { initial, isNew } = props;
  // A new template gets its id once, when the editor opens.
  const [id] = useState(() => initial?.id ?? (props.newId ?? (() => crypto.randomUUID()))());
  const [fields, setFields] = useState<TemplateFields>(() => ({
    name: initial?.name ?? "",
    filename: initial?.filename || "note.md",
    description: initial?.description ?? "",
    body: initial?.body ?? "",
  }));
  const [busy, setBusy] = useState(false);
  const set = (key: keyof TemplateFields) => (value: string) => setFields((f) => ({ ...f, [key]: value }));

  // This editor sits above the picker, and one Escape must close it alone.
  useOwnEscape(() => props.onClose());

  const showError = (err: unknown) => useToastStore.getState().error(errorText(err));
  // A failed write keeps the editor open; after a good one the list is read again (a failed
  // read only toasts: the write itself went through) and the editor closes.
  const change = async (write: (actions: DocTemplateActions) => Promise<void>, done: () => void) => {
    setBusy(true);
    let actions: DocTemplateActions;
    try {
      actions = docTemplateActions(services.templates);
      await write(actions);
    } catch (err) {
      showError(err);
      setBusy(false);
      return;
    }
    try {
      useTemplateListStore.getState().setDocTemplates(await actions.listDocTemplates());
    } catch (err) {
      showError(err);
    }
    done();
  };

  const save = () => {
    const template = templateFromFields(fields, id);
    if (!template) useToastStore.getState().error("Name and body are required.");
    else void change((actions) => actions.saveDocTemplate(template), props.onSaved);
  };
  const remove = () => void change((actions) => actions.deleteDocTemplate(id), props.onDeleted);

  return (
    <div className="scrim center dialog-scrim" onClick={props.onClose}>
      <div ref={modal}
        className="composer-modal"
        role="dialog"
        aria-label={isNew ? "New document template" : "Edit document template"}
        style={{ width: "min(720px, 96vw)", maxHeight: "88vh" }}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="composer-head">
          <div style={{ flex: 1 }}>
            <h2>{isNew ? "New document template" : "Edit document template"}</h2>
            <div className="sub">Scaffolds a new markdown file (frontmatter + body).</div>
          </div>
          {!isNew && (
            <button type="button" className="btn btn-icon" data-tip="Delete" aria-label="Delete" disabled={busy} onClick={remove}>
              <Icon name="trash" size={15} />
            </button>
          )}
          <button type="button" className="btn btn-ghost" onClick={props.onClose}>
            Close
          </button>
        </div>
        <div className="composer-form">
          <div className="field-row">
            <input className="input-text" placeholder="Template name" aria-label="Template name" value={fields.name} onChange={(e) => set("name")(e.target.value)} />
            <input
              className="input-text"
              placeholder="default filename (e.g. plan.md)"
              aria-label="Default filename"
              value={fields.filename}
              onChange={(e) => set("filename")(e.target.value)}
            />
          </div>
          <div className="field">
            <label htmlFor={`${id}-description`}>Description</label>
            <input
              id={`${id}-description`}
              className="input-text"
              placeholder="One-line summary"
              value={fields.description}
              onChange={(e) => set("description")(e.target.value)}
            />
          </div>
          <div className="section-mini">Body</div>
          <textarea
            className="input-text"
            aria-label="Body"
            placeholder="Document body (markdown, with frontmatter)."
            style={{ fontFamily: "var(--font-mono)", fontSize: 13, minHeight: 220, width: "100%" }}
            value={fields.body}
            onChange={(e) => set("body")(e.target.value)}
          />
        </div>
        <div className="dialog-foot">
          <button type="button" className="btn btn-ghost" onClick={props.onClose}>
            Cancel
          </button>
          <button type="button" className="btn btn-primary" disabled={busy} onClick={save}>
            {isNew ? "Save template" : "Save changes"}
          </button>
        </div>
      </div>
    </div>
  );
}
