import { useId, useState } from "react";
import { errorText } from "../../../ui/shell/errorText";
import type { ConfirmOptions } from "../../../ui/shell/useDialogs";
import type { LibraryFile, PromptTemplate } from "../types";
import { CategorySelect } from "./CategorySelect";
import { ModalPanel } from "./ModalPanel";
import { AttachedFilesList, NameAndKind, VariableRows } from "./TemplateFields";
import { buildTemplate, draftFrom, MISSING_NAME_OR_INSTRUCTION, type TemplateDraft } from "./templateDraft";

export type TemplateEditorMode = "new" | "duplicate" | "edit";

export interface PromptTemplateEditorProps {
  /** None for a new template; a built-in opens as a duplicate, a user template for editing. */
  template: PromptTemplate | null;
  categories: readonly string[];
  files: readonly LibraryFile[];
  save(template: PromptTemplate): Promise<void>;
  remove(id: string): Promise<void>;
  /** Reloads the listed templates after a change. */
  reload(): Promise<void>;
  confirm(options: ConfirmOptions): Promise<boolean>;
  showError(message: string): void;
  escapeOff?: boolean;
  onClose(): void;
  newId?: () => string;
}

export function editorMode(template: PromptTemplate | null): TemplateEditorMode {
  if (!template) return "new";
  return template.builtin ? "duplicate" : "edit";
}

export function PromptTemplateEditor(props: PromptTemplateEditorProps) {
  const { template } = props;
  const newId = props.newId ?? (() => crypto.randomUUID());
  const [mode] = useState(() => editorMode(template));
  const [id] = useState(() => (mode === "edit" && template ? template.id : newId()));
  const [draft, setDraft] = useState<TemplateDraft>(() =>
    draftFrom(template, mode === "duplicate" && template ? `${template.name} (copy)` : undefined),
  );
  const fieldId = useId();
  const set = (change: Partial<TemplateDraft>) => setDraft((d) => ({ ...d, ...change }));

  const saveAs = async (saveId: string) => {
    const built = buildTemplate(draft, saveId);
    if (!built) return props.showError(MISSING_NAME_OR_INSTRUCTION);
    try {
      await props.save(built);
    } catch (error) {
      return props.showError(errorText(error));
    }
    await props.reload();
    props.onClose();
  };

  const removeOrDelete = async () => {
    if (!template) return;
    const ok = await props.confirm(
      mode === "duplicate"
        ? {
            title: "Remove built-in prompt?",
            message: `Remove the built-in prompt “${template.name}” from your library? It will be hidden from every workspace. You can bring it back with “Restore built-ins”.`,
            confirmLabel: "Remove",
            danger: true,
          }
        : {
            title: "Delete prompt?",
            message: `Permanently delete “${template.name}” from the library? It will be removed from every workspace, present and future. This cannot be undone.`,
            confirmLabel: "Delete",
            danger: true,
          },
    );
    if (!ok) return;
    try {
      await props.remove(template.id);
    } catch (error) {
      return props.showError(errorText(error));
    }
    await props.reload();
    props.onClose();
  };

  const foot = (
    <>
      {mode !== "new" && (
        <button type="button" className="btn btn-ghost danger" onClick={removeOrDelete}>
          {mode === "duplicate" ? "Remove" : "Delete"}
        </button>
      )}
      <span className="spacer" />
      {mode === "edit" && (
        <button type="button" className="btn btn-outline" data-tip="Save as a new prompt" onClick={() => saveAs(newId())}>
          Save as new
        </button>
      )}
      <button type="button" className="btn btn-primary" onClick={() => saveAs(id)}>
        {mode === "edit" ? "Save changes" : "Save"}
      </button>
    </>
  );

  return (
    <ModalPanel
      title={mode === "edit" ? "Edit library prompt" : "New library prompt"}
      subtitle={mode === "duplicate" ? "Duplicating a built-in into an editable copy" : undefined}
      escapeOff={props.escapeOff}
      onClose={props.onClose}
      foot={foot}
    >
      <NameAndKind name={draft.name} kind={draft.kind} onChange={set} />
      <div className="template-field">
        <label htmlFor={`${fieldId}-cat`}>Category</label>
        <CategorySelect id={`${fieldId}-cat`} value={draft.category} categories={props.categories} onChange={(category) => set({ category })} />
      </div>
      <div className="template-field">
        <label htmlFor={`${fieldId}-desc`}>Description</label>
        <input id={`${fieldId}-desc`} type="text" placeholder="One-line summary" value={draft.description} onChange={(e) => set({ description: e.target.value })} />
      </div>
      <div className="template-field">
        <label htmlFor={`${fieldId}-body`}>Instruction</label>
        <textarea
          id={`${fieldId}-body`}
          rows={8}
          placeholder="What should the agent do? Use {{variables}} for fillable fields."
          value={draft.body}
          onChange={(e) => set({ body: e.target.value })}
        />
      </div>
      <VariableRows body={draft.body} variables={draft.variables} onChange={(variables) => set({ variables })} />
      <AttachedFilesList
        files={props.files}
        ticked={draft.fileIds}
        onChange={(fileIds) => set({ fileIds })}
        emptyText="No library files. Add some below the prompts list."
      />
    </ModalPanel>
  );
}
