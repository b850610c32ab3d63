import { useCallback, useMemo, useState } from "react";
import { errorText } from "../../../ui/shell/errorText";
import { Icon } from "../../../ui/shell/icons";
import { useDialogs, type ConfirmOptions, type PromptOptions } from "../../../ui/shell/useDialogs";
import type { JsonRecord, TemplateListStore } from "../../../ui/stores/loadedData";
import { groupByCategory, sortedCategories } from "../categories";
import type { TemplatesService } from "../templatesService";
import type { LibraryFile, PromptTemplate } from "../types";
import { CategoryManager } from "./CategoryManager";
import { charCount, LibraryFileEditor } from "./LibraryFileEditor";
import { PromptTemplateEditor } from "./PromptTemplateEditor";
import { CardDeleteButton } from "./TemplateFields";

export interface LibraryToasts {
  show(message: string, icon?: string): void;
  error(message: string): void;
}

export interface LibrarySettingsSectionProps {
  service: TemplatesService;
  lists: TemplateListStore;
  toast: LibraryToasts;
}

// The frame's list store holds plain records; these records are exactly what it is given.
const asRecords = (list: readonly object[]) => list as unknown as JsonRecord[];

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

type TemplateTarget = { template: PromptTemplate | null } | null;
type FileTarget = { file: LibraryFile | null } | null;

/** The settings section that manages the global prompt library and its files. */
export function LibrarySettingsSection({ service, lists, toast }: LibrarySettingsSectionProps) {
  const templates = lists((s) => s.promptTemplates) as unknown as PromptTemplate[];
  const files = lists((s) => s.libraryFiles) as unknown as LibraryFile[];
  const dialogs = useDialogs();
  const [asking, setAsking] = useState(0);
  const [editing, setEditing] = useState<TemplateTarget>(null);
  const [fileEditing, setFileEditing] = useState<FileTarget>(null);
  const [managing, setManaging] = useState(false);
  const [busy, setBusy] = useState(false);

  // While a shared dialog is up, Escape belongs to it and not to the modal under it.
  const confirm = useCallback(
    async (options: ConfirmOptions) => {
      setAsking((n) => n + 1);
      try {
        return await dialogs.confirm(options);
      } finally {
        setAsking((n) => n - 1);
      }
    },
    [dialogs],
  );
  const prompt = useCallback(
    async (options: PromptOptions) => {
      setAsking((n) => n + 1);
      try {
        return await dialogs.prompt(options);
      } finally {
        setAsking((n) => n - 1);
      }
    },
    [dialogs],
  );

  const reloadTemplates = useCallback(async () => {
    try {
      lists.getState().setPromptTemplates(asRecords(await service.listPromptTemplates()));
    } catch (error) {
      toast.error(errorText(error));
    }
  }, [lists, service, toast]);
  const reloadFiles = useCallback(async () => {
    try {
      lists.getState().setLibraryFiles(asRecords(await service.listLibraryFiles()));
    } catch (error) {
      toast.error(errorText(error));
    }
  }, [lists, service, toast]);
  const reloadAll = useCallback(async () => {
    await Promise.all([reloadFiles(), reloadTemplates()]);
  }, [reloadFiles, reloadTemplates]);

  const categories = useMemo(() => sortedCategories(templates), [templates]);
  const groups = useMemo(() => groupByCategory(templates), [templates]);

  const guarded = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch (error) {
      toast.error(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const doImport = () =>
    guarded(async () => {
      const result = await service.importPromptTemplates();
      if (!result) return;
      if (result.added === 0) return toast.error("No markdown files found in that folder.");
      await reloadTemplates();
      toast.show(`Imported ${plural(result.added, "prompt")}`, "plus");
    });

  const doExport = () => {
    const own = templates.filter((t) => !t.builtin);
    if (own.length === 0) return toast.error("No custom prompts to export. Built-in prompts are not exported.");
    return guarded(async () => {
      const result = await service.exportPromptTemplates(own);
      if (result) toast.show(`Exported ${plural(result.count, "prompt")} to ${result.folder}`, "external");
    });
  };

  const doRestore = async () => {
    try {
      if (await service.restoreHiddenPrompts()) {
        await reloadTemplates();
        toast.show("Built-in prompts restored", "history");
      } else toast.show("No removed built-in prompts to restore");
    } catch (error) {
      toast.error(errorText(error));
    }
  };

  const deleteTemplate = async (t: PromptTemplate) => {
    const ok = await confirm({
      title: "Delete prompt?",
      message: `Permanently delete “${t.name}” from the library? This cannot be undone.`,
      confirmLabel: "Delete",
      danger: true,
    });
    if (!ok) return;
    try {
      await service.deletePromptTemplate(t.id);
    } catch (error) {
      return toast.error(errorText(error));
    }
    await reloadTemplates();
    toast.show("Prompt deleted", "trash");
  };

  const deleteFile = async (f: LibraryFile) => {
    const ok = await confirm({
      title: "Delete file?",
      message: `Permanently delete “${f.name}”? Prompts that attach it will lose it as context.`,
      confirmLabel: "Delete",
      danger: true,
    });
    if (!ok) return;
    try {
      await service.deleteLibraryFile(f.id);
    } catch (error) {
      return toast.error(errorText(error));
    }
    await reloadAll();
    toast.show("File deleted", "trash");
  };

  const button = (label: string, icon: string, tip: string, onClick: () => unknown, disabled = false) => (
    <button type="button" className="btn btn-outline" data-tip={tip} disabled={disabled} onClick={() => void onClick()}>
      <Icon name={icon} size={14} />
      {label}
    </button>
  );

  return (
    <div className="settings-section library-settings">
      <div className="settings-head row">
        <div>
          <h3>Prompts</h3>
          <p className="settings-hint">Reusable prompts available in every workspace.</p>
        </div>
        <div className="settings-head-actions">
          {button("Import", "folder", "Import prompts from a folder of markdown files", doImport, busy)}
          {button("Export", "external", "Export custom prompts to a folder", doExport, busy)}
          {button("Categories", "tag", "Rename or remove prompt categories", () => setManaging(true))}
          {button("Restore", "history", "Bring back built-in prompts you've removed", doRestore)}
          {button("New", "plus", "Create a new library prompt", () => setEditing({ template: null }))}
        </div>
      </div>

      {templates.length === 0 && <p className="settings-hint">No library prompts yet.</p>}
      {groups.map((group) => (
        <section key={group.name} className="library-group" aria-label={group.name}>
          <h4 className="library-group-name">{group.name}</h4>
          {group.items.map((t) => (
            <div
              key={t.id}
              className="library-card"
              role="button"
              tabIndex={0}
              data-template={t.id}
              onClick={() => setEditing({ template: t })}
            >
              <div className="row">
                <span className="library-swatch" style={{ background: "var(--t-prompts)" }} />
                <span className="library-card-name">{t.name}</span>
                <span className="spacer" />
                {t.builtin ? (
                  <span className="chip" data-tip="Built-in — open to duplicate">
                    built-in
                  </span>
                ) : (
                  <>
                    <Icon name="pencil" size={12} />
                    <CardDeleteButton label="Delete prompt" onDelete={() => void deleteTemplate(t)} />
                  </>
                )}
              </div>
              {t.description !== "" && <p className="library-card-description">{t.description}</p>}
              <p className="library-card-meta">
                {t.kind}
                {t.fileIds && t.fileIds.length > 0 && ` · ${t.fileIds.length} file(s)`}
              </p>
            </div>
          ))}
        </section>
      ))}

      <div className="settings-head row">
        <div>
          <h3>Files</h3>
          <p className="settings-hint">Global files (e.g. a password list) attachable to library prompts as context.</p>
        </div>
        <div className="settings-head-actions">{button("Add file", "plus", "Add file", () => setFileEditing({ file: null }))}</div>
      </div>
      {files.length === 0 && <p className="settings-hint">No files yet.</p>}
      {files.map((f) => (
        <div key={f.id} className="library-card row" role="button" tabIndex={0} data-file={f.id} onClick={() => setFileEditing({ file: f })}>
          <Icon name="book" size={14} />
          <span className="library-card-name">{f.name}</span>
          <span className="settings-hint">{charCount(f.content)}</span>
          <span className="spacer" />
          <CardDeleteButton label="Delete file" onDelete={() => void deleteFile(f)} />
        </div>
      ))}

      {editing && (
        <PromptTemplateEditor
          template={editing.template}
          categories={categories}
          files={files}
          save={(t) => service.savePromptTemplate(t)}
          remove={(id) => service.deletePromptTemplate(id)}
          reload={reloadTemplates}
          confirm={confirm}
          showError={toast.error}
          escapeOff={asking > 0}
          onClose={() => setEditing(null)}
        />
      )}
      {managing && (
        <CategoryManager
          templates={templates}
          rename={(a, b) => service.renamePromptCategory(a, b)}
          remove={(name) => service.deletePromptCategory(name)}
          reload={reloadTemplates}
          confirm={confirm}
          prompt={prompt}
          showToast={toast.show}
          showError={toast.error}
          escapeOff={asking > 0}
          onClose={() => setManaging(false)}
        />
      )}
      {fileEditing && (
        <LibraryFileEditor
          file={fileEditing.file}
          save={(f) => service.saveLibraryFile(f)}
          remove={(id) => service.deleteLibraryFile(id)}
          reloadFiles={reloadFiles}
          reloadAll={reloadAll}
          confirm={confirm}
          showError={toast.error}
          escapeOff={asking > 0}
          onClose={() => setFileEditing(null)}
        />
      )}
      {dialogs.dialogNode}
    </div>
  );
}
