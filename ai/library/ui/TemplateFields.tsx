// The variable rows and the attached-file list that both template editors show.
import { Icon } from "../../../ui/shell/icons";
import { PROMPT_KINDS, type LibraryFile, type TemplateVariable } from "../types";
import { promptVariables } from "../variables";
import { editVariable, toggleId } from "./templateDraft";

export function VariableRows(props: {
  body: string;
  variables: ReadonlyMap<string, TemplateVariable>;
  onChange(next: Map<string, TemplateVariable>): void;
}) {
  const names = promptVariables(props.body);
  if (names.length === 0) return null;
  return (
    <div className="template-field">
      <div className="template-field-label">Variables</div>
      {names.map((name) => {
        const v = props.variables.get(name);
        return (
          <div key={name} className="template-variable row" data-variable={name}>
            <code className="template-variable-name">{name}</code>
            <input
              type="text"
              placeholder="Label"
              aria-label={`Label of ${name}`}
              value={v ? v.label : name}
              onChange={(e) => props.onChange(editVariable(props.variables, name, "label", e.target.value))}
            />
            <input
              type="text"
              placeholder="Default (optional)"
              aria-label={`Default of ${name}`}
              value={v?.default ?? ""}
              onChange={(e) => props.onChange(editVariable(props.variables, name, "default", e.target.value))}
            />
          </div>
        );
      })}
    </div>
  );
}

export function AttachedFilesList(props: {
  files: readonly LibraryFile[];
  ticked: readonly string[];
  onChange(ids: string[]): void;
  emptyText?: string;
}) {
  return (
    <div className="template-field">
      <div className="template-field-label">Attached files ({props.ticked.length})</div>
      {props.files.length === 0 && props.emptyText ? (
        <p className="settings-hint">{props.emptyText}</p>
      ) : (
        <div className="template-files" style={{ maxHeight: 160, overflowY: "auto" }}>
          {props.files.map((f) => (
            <label key={f.id} className="template-file row">
              <input type="checkbox" checked={props.ticked.includes(f.id)} onChange={() => props.onChange(toggleId(props.ticked, f.id))} />
              <Icon name="book" size={13} />
              <span>{f.name}</span>
            </label>
          ))}
        </div>
      )}
    </div>
  );
}

export function NameAndKind(props: { name: string; kind: string; onChange(change: { name?: string; kind?: string }): void }) {
  return (
    <div className="template-field row">
      <input type="text" placeholder="Name" aria-label="Name" value={props.name} onChange={(e) => props.onChange({ name: e.target.value })} />
      <select aria-label="Kind" value={props.kind} onChange={(e) => props.onChange({ kind: e.target.value })}>
        {PROMPT_KINDS.map((k) => (
          <option key={k} value={k}>
            {k}
          </option>
        ))}
      </select>
    </div>
  );
}

/** A trash button inside a clickable card; its click does not reach the card. */
export function CardDeleteButton(props: { label: string; onDelete(): void }) {
  return (
    <button
      type="button"
      className="btn btn-icon"
      data-tip="Delete"
      aria-label={props.label}
      onClick={(e) => {
        e.stopPropagation();
        props.onDelete();
      }}
    >
      <Icon name="trash" size={14} />
    </button>
  );
}
