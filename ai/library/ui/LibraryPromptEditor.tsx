import { useState } from "react";
import { errorText } from "../../../ui/shell/errorText";
import { Icon } from "../../../ui/shell/icons";
import type { TemplatesService } from "../templatesService";
import type { LibraryFile, PromptTemplate } from "../types";
import { AttachedFilesList, NameAndKind, VariableRows } from "./TemplateFields";
import { buildTemplate, draftFrom, MISSING_NAME_OR_INSTRUCTION, type TemplateDraft } from "./templateDraft";

export interface LibraryPromptEditorProps {
  /** Mount with `key={template.id}`: another template gets a fresh editor. */
  template: PromptTemplate;
  files: readonly LibraryFile[];
  service: Pick<TemplatesService, "savePromptTemplate" | "deletePromptTemplate">;
  /** Gets the template as edited, under the shown template's own id, unsaved. */
  onUse(template: PromptTemplate): void;
  onSaved(id: string): void;
  onDeleted(): void;
  showToast(message: string, icon?: string): void;
  showError(message: string): void;
  newId?: () => string;
}

/** Reads, edits, saves (a built-in as the user's copy), deletes or uses one library template. */
export function LibraryPromptEditor(props: LibraryPromptEditorProps) {
  const { template } = props;
  const [draft, setDraft] = useState<TemplateDraft>(() => draftFrom(template));
  const set = (change: Partial<TemplateDraft>) => setDraft((d) => ({ ...d, ...change }));
  const newId = props.newId ?? (() => crypto.randomUUID());

  const build = (id: string) => {
    const built = buildTemplate(draft, id);
    if (!built) props.showError(MISSING_NAME_OR_INSTRUCTION);
    return built;
  };

  const save = async () => {
    const built = build(template.builtin ? newId() : template.id);
    if (!built) return;
    try {
      await props.service.savePromptTemplate(built);
    } catch (error) {
      return props.showError(errorText(error));
    }
    props.showToast(template.builtin ? "Saved a copy to your library" : "Saved to library");
    props.onSaved(built.id);
  };

  const remove = async () => {
    try {
      await props.service.deletePromptTemplate(template.id);
    } catch (error) {
      return props.showError(errorText(error));
    }
    props.showToast("Template deleted", "trash");
    props.onDeleted();
  };

  const use = () => {
    const built = build(template.id);
    if (built) props.onUse(built);
  };

  return (
    <div className="library-editor">
      <div className="library-editor-head row">
        <div>
          <h3>Library prompt</h3>
          <p className="settings-hint">{template.builtin ? "Built-in · edits save as your own copy" : "Your library prompt"}</p>
        </div>
        <span className="spacer" />
        {template.builtin && <span className="chip">built-in</span>}
        {!template.builtin && template.name !== "" && (
          <button type="button" className="btn btn-icon" data-tip="Delete template" aria-label="Delete template" onClick={remove}>
            <Icon name="trash" size={14} />
          </button>
        )}
      </div>
      <NameAndKind name={draft.name} kind={draft.kind} onChange={set} />
      <label className="template-field">
        Category
        <input
          type="text"
          placeholder="e.g. Security (leave blank for Uncategorized)"
          value={draft.category}
          onChange={(e) => set({ category: e.target.value })}
        />
      </label>
      <label className="template-field">
        Description
        <input type="text" placeholder="One-line summary" value={draft.description} onChange={(e) => set({ description: e.target.value })} />
      </label>
      <label className="template-field">
        Instruction
        <textarea
          rows={10}
          placeholder="What should the agent do? Use {{variables}} for fillable fields."
          value={draft.body}
          onChange={(e) => set({ body: e.target.value })}
        />
      </label>
      <VariableRows body={draft.body} variables={draft.variables} onChange={(variables) => set({ variables })} />
      {props.files.length > 0 && <AttachedFilesList files={props.files} ticked={draft.fileIds} onChange={(fileIds) => set({ fileIds })} />}
      <div className="library-editor-foot row">
        <span className="settings-hint">Save keeps it in your library · Use prompt copies it into this project</span>
        <span className="spacer" />
        <button type="button" className="btn btn-outline" onClick={save}>
          <Icon name="save" size={14} />
          {template.builtin ? "Save a copy" : "Save"}
        </button>
        <button type="button" className="btn btn-primary" onClick={use}>
          <Icon name="plus" size={14} />
          Use prompt
        </button>
      </div>
    </div>
  );
}
