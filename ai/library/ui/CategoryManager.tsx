import { errorText } from "../../../ui/shell/errorText";
import { Icon } from "../../../ui/shell/icons";
import type { ConfirmOptions, PromptOptions } from "../../../ui/shell/useDialogs";
import { sortedCategories } from "../categories";
import type { PromptTemplate } from "../types";
import { ModalPanel } from "./ModalPanel";

const prompts = (n: number) => `${n} prompt${n === 1 ? "" : "s"}`;

export interface CategoryManagerProps {
  templates: readonly PromptTemplate[];
  rename(oldName: string, newName: string): Promise<void>;
  remove(name: string): Promise<void>;
  /** Reloads the listed templates; the toast does not wait for it. */
  reload(): Promise<void>;
  confirm(options: ConfirmOptions): Promise<boolean>;
  prompt(options: PromptOptions): Promise<string | null>;
  showToast(message: string, icon?: string): void;
  showError(message: string): void;
  escapeOff?: boolean;
  onClose(): void;
}

export function CategoryManager(props: CategoryManagerProps) {
  const names = sortedCategories(props.templates);
  const count = (name: string) => props.templates.filter((t) => (t.category ?? "").trim() === name).length;

  const run = async (work: () => Promise<void>, toast: string, icon: string) => {
    try {
      await work();
    } catch (error) {
      return props.showError(errorText(error));
    }
    void props.reload();
    props.showToast(toast, icon);
  };

  const rename = async (name: string) => {
    const next = await props.prompt({
      title: "Rename category",
      label: `Renames “${name}” across every prompt that uses it.`,
      defaultValue: name,
      confirmLabel: "Rename",
      validate: (value) => (value === "" ? "Enter a category name." : null),
    });
    if (next === null || next.trim() === name) return;
    await run(() => props.rename(name, next.trim()), "Category renamed", "pencil");
  };

  const remove = async (name: string) => {
    const ok = await props.confirm({
      title: "Delete category?",
      message: `Delete “${name}”? ${prompts(count(name))} will become Uncategorized. The prompts themselves are kept.`,
      confirmLabel: "Delete",
      danger: true,
    });
    if (ok) await run(() => props.remove(name), "Category deleted", "trash");
  };

  return (
    <ModalPanel
      title="Manage categories"
      subtitle="Rename or remove the categories your prompts are grouped under."
      width={520}
      escapeOff={props.escapeOff}
      onClose={props.onClose}
    >
      {names.length === 0 ? (
        <p className="settings-hint">No categories yet. Assign one when you create or edit a prompt.</p>
      ) : (
        names.map((name) => (
          <div key={name} className="category-row row" data-category={name}>
            <Icon name="tag" size={14} />
            <span className="category-name">{name}</span>
            <span className="settings-hint">{prompts(count(name))}</span>
            <span className="spacer" />
            <button type="button" className="btn btn-icon" data-tip="Rename" aria-label="Rename category" onClick={() => rename(name)}>
              <Icon name="pencil" size={14} />
            </button>
            <button type="button" className="btn btn-icon" data-tip="Delete" aria-label="Delete category" onClick={() => remove(name)}>
              <Icon name="trash" size={14} />
            </button>
          </div>
        ))
      )}
    </ModalPanel>
  );
}
