// The `templates` namespace of `services`: the global prompt library, the library files and the
// stored document templates, kept in the per-user templates file.
import { isMarkdownFile } from "../../documents";
import { effectiveCategory } from "./categories";
import { corePromptTemplates } from "./coreTemplates";
import { promptFileName, readPromptTemplate, uniqueFileName, writePromptTemplate } from "./templateFiles";
import type { TemplatesFileStore } from "./templatesFile";
import type { DocTemplate, LibraryFile, PromptTemplate, TemplatesData } from "./types";

/** The file operations the export and import need. */
export interface LibraryFs {
  grantAccess?(path: string): Promise<void>;
  writeTextFile(path: string, text: string): Promise<void>;
  readDir(path: string): Promise<readonly { name: string; isDirectory: boolean }[]>;
  readTextFile(path: string): Promise<string>;
}

export interface LibraryDialogs {
  pickDirectory(options?: { title?: string }): Promise<string | null>;
}

export interface TemplatesServiceDeps {
  file: TemplatesFileStore;
  fs: LibraryFs;
  dialog: LibraryDialogs;
  /** Built-ins listed after the core ones (the reference library); fixed when the service is built. */
  extraPromptBuiltins?: readonly PromptTemplate[];
  /** The built-in document templates, listed ahead of the stored rows. */
  docTemplateBuiltins?: () => readonly DocTemplate[];
  newId?: () => string;
}

export interface TemplatesService {
  listPromptTemplates(): Promise<PromptTemplate[]>;
  savePromptTemplate(template: PromptTemplate): Promise<void>;
  deletePromptTemplate(id: string): Promise<void>;
  renamePromptCategory(oldName: string, newName: string): Promise<void>;
  deletePromptCategory(name: string): Promise<void>;
  restoreHiddenPrompts(): Promise<boolean>;
  listLibraryFiles(): Promise<LibraryFile[]>;
  saveLibraryFile(file: LibraryFile): Promise<void>;
  deleteLibraryFile(id: string): Promise<void>;
  listDocTemplates(): Promise<DocTemplate[]>;
  saveDocTemplate(template: DocTemplate): Promise<void>;
  deleteDocTemplate(id: string): Promise<void>;
  exportPromptTemplates(templates: readonly PromptTemplate[]): Promise<{ folder: string; count: number } | null>;
  importPromptTemplates(): Promise<{ folder: string; added: number } | null>;
}

/** Replaces the record with the same id in place, else appends it. */
export function upsertById<T extends { id: string }>(list: readonly T[], record: T): T[] {
  const at = list.findIndex((item) => item.id === record.id);
  if (at < 0) return [...list, record];
  const next = list.slice();
  next[at] = record;
  return next;
}

const isRow = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null;
const notBuiltin = <T>(rows: readonly T[]): T[] => rows.filter((row) => !(isRow(row) && row.builtin === true));
const trimTrailingSeparators = (path: string) => path.replace(/[/\\]+$/, "");
const MARKDOWN_ENDING = /\.(md|markdown|mdx)$/i;

/** Moves every template listed under `oldName` to `newName` ("" makes them uncategorised). */
export function renameCategory(data: TemplatesData, builtins: readonly PromptTemplate[], oldName: string, newName: string): TemplatesData {
  const target = newName.trim();
  const overrides: Record<string, string> = { ...data.categoryOverrides };
  for (const b of builtins) {
    const own = (b.category ?? "").trim();
    if (own !== "" && effectiveCategory(b.category, overrides) === oldName) overrides[own] = target;
  }
  const prompts = data.prompts.map((row) => {
    if (!isRow(row)) return row;
    const current = typeof row.category === "string" ? row.category.trim() : "";
    if (current !== oldName) return row;
    const next = { ...row };
    if (target === "") delete next.category;
    else next.category = target;
    return next;
  });
  return { ...data, prompts, categoryOverrides: overrides };
}

export function createTemplatesService(deps: TemplatesServiceDeps): TemplatesService {
  const { file, fs, dialog } = deps;
  const builtins: readonly PromptTemplate[] = [...corePromptTemplates, ...(deps.extraPromptBuiltins ?? [])];
  const newId = deps.newId ?? (() => crypto.randomUUID());

  // Changes in this window wait for each other, so one read-change-write never overwrites
  // another's result.
  let queue: Promise<unknown> = Promise.resolve();
  const serial = <T>(work: () => Promise<T>): Promise<T> => {
    const run = queue.then(work, work);
    queue = run.catch(() => undefined);
    return run;
  };
  /** Loads, applies `change`, and saves the whole file; `change` returns null to skip the write. */
  const change = <R>(edit: (data: TemplatesData) => { data: TemplatesData; result: R } | null, skipped: R) =>
    serial(async () => {
      const out = edit(await file.loadForChange());
      if (!out) return skipped;
      await file.save(out.data);
      return out.result;
    });
  const update = (edit: (data: TemplatesData) => TemplatesData) =>
    change((data) => ({ data: edit(data), result: undefined }), undefined);

  return {
    async listPromptTemplates() {
      const data = await file.load();
      const hidden = new Set(data.hiddenPromptIds);
      const listed: PromptTemplate[] = [];
      for (const b of builtins) {
        if (hidden.has(b.id)) continue;
        const { category: _own, ...rest } = b;
        const category = effectiveCategory(b.category, data.categoryOverrides);
        listed.push(category === undefined ? { ...rest, builtin: true } : { ...rest, category, builtin: true });
      }
      for (const row of data.prompts) if (isRow(row)) listed.push({ ...(row as PromptTemplate), builtin: false });
      return listed;
    },

    savePromptTemplate: (template) =>
      update((data) => ({ ...data, prompts: upsertById(notBuiltin(data.prompts), { ...template, builtin: false }) })),

    deletePromptTemplate: (id) =>
      update((data) => {
        if (data.prompts.some((row) => isRow(row) && row.id === id)) {
          return { ...data, prompts: data.prompts.filter((row) => !(isRow(row) && row.id === id)) };
        }
        if (data.hiddenPromptIds.includes(id)) return data;
        return { ...data, hiddenPromptIds: [...data.hiddenPromptIds, id] };
      }),

    renamePromptCategory: (oldName, newName) => update((data) => renameCategory(data, builtins, oldName, newName)),

    deletePromptCategory: (name) => update((data) => renameCategory(data, builtins, name, "")),

    restoreHiddenPrompts: () =>
      change((data) => (data.hiddenPromptIds.length === 0 ? null : { data: { ...data, hiddenPromptIds: [] }, result: true }), false),

    listLibraryFiles: async () => (await file.load()).files.filter(isRow),

    saveLibraryFile: (libraryFile) => update((data) => ({ ...data, files: upsertById(data.files, libraryFile) })),

    deleteLibraryFile: (id) => update((data) => ({ ...data, files: data.files.filter((f) => !(isRow(f) && f.id === id)) })),

    async listDocTemplates() {
      const data = await file.load();
      const builtinDocs = (deps.docTemplateBuiltins?.() ?? []).map((t) => ({ ...t, builtin: true }));
      return [...builtinDocs, ...data.docs.filter(isRow).map((row): DocTemplate => ({ ...row, builtin: false }))];
    },

    saveDocTemplate: (template) =>
      update((data) => ({ ...data, docs: upsertById(notBuiltin(data.docs), { ...template, builtin: false }) })),

    deleteDocTemplate: (id) => update((data) => ({ ...data, docs: data.docs.filter((row) => !(isRow(row) && row.id === id)) })),

    async exportPromptTemplates(templates) {
      const picked = await dialog.pickDirectory({ title: "Export prompts to folder" });
      if (!picked) return null;
      await fs.grantAccess?.(picked);
      const folder = trimTrailingSeparators(picked);
      const used = new Set<string>();
      for (const t of templates) {
        const name = uniqueFileName(promptFileName(t.name), used);
        await fs.writeTextFile(`${folder}/${name}`, writePromptTemplate(t));
      }
      return { folder, count: templates.length };
    },

    async importPromptTemplates() {
      const picked = await dialog.pickDirectory({ title: "Import prompts from folder" });
      if (!picked) return null;
      await fs.grantAccess?.(picked);
      const folder = trimTrailingSeparators(picked);
      const entries = (await fs.readDir(folder)).filter((e) => !e.isDirectory && isMarkdownFile(e.name));
      const read: PromptTemplate[] = [];
      // Every file is read before anything is saved: one unreadable file adds nothing.
      for (const entry of entries) {
        const text = await fs.readTextFile(`${folder}/${entry.name}`);
        read.push(readPromptTemplate(text, { id: newId(), fallbackName: entry.name.replace(MARKDOWN_ENDING, "") }));
      }
      if (read.length === 0) return { folder, added: 0 };
      await update((data) => ({ ...data, prompts: [...notBuiltin(data.prompts), ...read] }));
      return { folder, added: read.length };
    },
  };
}
