// Product notes as the notes view lists and edits them. The file rules (folder, scope, tag, new
// text) stand with the documents, where run results write notes by them too. Every function
// here is text in, text out; none touches the disk.
import {
  readBack,
  DEFAULT_NOTE_TAG,
  isNotePath,
  noteMeta,
  notesFolder,
  parseFrontmatter,
  quotedNoteTitle,
  rescopeNote,
  setFrontmatterKey,
  setNoteTag,
  type Doc,
  type Note,
  type NoteMeta,
  type NoteScopeType,
  type NoteTag,
} from "../../documents";
import type { Feature, Product, Release, Task } from "../../planning";
import { cutText } from "../../ui/shell/cutText";

// Handed out here under their names too.
export {
  DEFAULT_NOTE_TAG,
  isNotePath,
  newNoteText,
  noteMeta,
  noteScopeLabels,
  noteScopeTypes,
  notesFolder,
  noteTagLabels,
  noteTags,
  rescopeNote,
  scopeNoteToRelease,
  setNoteTag,
  type NewNoteInput,
  type Note,
  type NoteMeta,
  type NoteScopeType,
  type NoteTag,
} from "../../documents";

/** The editor's working copy; never stored. */
export interface NoteDraft {
  relpath: string | null;
  title: string;
  body: string;
  scopeType: NoteScopeType;
  scopeRef: string;
  tag: NoteTag;
}

export interface ScopeOption {
  value: string;
  text: string;
}

export interface NoteEdit {
  title: string;
  scopeType: NoteScopeType;
  scopeRef: string;
  tag: NoteTag;
  body: string;
}

/** The edited note's text; every key it does not edit keeps its line. */
export function updateNoteText(text: string, edit: NoteEdit): string {
  let out = setFrontmatterKey(text, "title", quotedNoteTitle(edit.title));
  out = rescopeNote(out, edit.scopeType, edit.scopeRef);
  out = setNoteTag(out, edit.tag);
  // `setFrontmatterKey` always leaves the block closed by "---" and one line break.
  const head = out.slice(0, out.length - parseFrontmatter(out).body.length);
  return `${head}\n${edit.body.replace(/\s+$/, "")}\n`;
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const CHECKLIST_BOX = /^(\s*[-*]\s+)\[[ xX]\]/;

/** Ticks the first checklist line that carries the to-do's marker; unchanged text when none does. */
export function markTodoDone(text: string, todoId: string): string {
  const marker = new RegExp(`<!--\\s*todo:${escapeRegExp(todoId)}\\s*-->`);
  const lines = text.split(/\r?\n/);
  const at = lines.findIndex((line) => marker.test(line) && CHECKLIST_BOX.test(line));
  if (at < 0) return text;
  lines[at] = lines[at].replace(CHECKLIST_BOX, "$1[x]");
  return lines.join("\n");
}

function noteSlug(title: string): string {
  const slug = title
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return slug === "" ? "note" : slug;
}

/** No existence check: the random suffix keeps names apart. */
export function newNotePath(docRoot: string, title: string, uuid: string): string {
  return `${notesFolder(docRoot)}/${noteSlug(title)}-${uuid.slice(0, 8)}.md`;
}

/** The typed title, else the body's first line (80 characters at most), else "Untitled note". */
export function resolveNoteTitle(title: string, body: string): string {
  const typed = title.trim();
  if (typed !== "") return typed;
  const firstLine = cutText(body.trim().split(/\r?\n/)[0], 80);
  return firstLine !== "" ? firstLine : "Untitled note";
}

export const NEW_NOTE_DRAFT: NoteDraft = {
  relpath: null,
  title: "",
  body: "",
  scopeType: "product",
  scopeRef: "",
  tag: DEFAULT_NOTE_TAG,
};

export function draftOfNote(note: Note): NoteDraft {
  const { meta } = note;
  return {
    relpath: note.doc.relpath,
    title: meta.title,
    body: meta.body.trim(),
    scopeType: meta.scopeType,
    scopeRef: meta.scopeRef,
    tag: meta.tag,
  };
}

/** The product's notes, archived ones left out, newest first (stable). */
export function notesOf(docs: readonly Doc[], docRoot: string): Note[] {
  const listed = docs.filter((doc) => isNotePath(doc.relpath, docRoot));
  readBack(listed);
  return listed
    .map((doc) => ({ doc, meta: noteMeta(doc.raw) }))
    .filter((note) => !note.meta.archived)
    .map((note, index) => ({ note, index }))
    .sort((a, b) => b.note.meta.created - a.note.meta.created || a.index - b.index)
    .map(({ note }) => note);
}

export interface ScopeRecords {
  product: Product | null;
  releases: readonly Release[];
  features: readonly Feature[];
  tasks: readonly Task[];
}

export function productLabel(product: Product | null): string {
  const name = typeof product?.name === "string" ? product.name.trim() : "";
  return name === "" ? "Product" : name;
}

/** The editor's Item choices per scope type, in collection order. */
export function scopeOptions(records: ScopeRecords): Record<NoteScopeType, ScopeOption[]> {
  return {
    product: [{ value: "", text: productLabel(records.product) }],
    release: records.releases.map((r) => ({ value: r.id, text: r.name ? `${r.version} · ${r.name}` : r.version })),
    feature: records.features.map((f) => ({ value: f.id, text: f.title })),
    task: records.tasks.map((t) => ({ value: t.id, text: t.title })),
  };
}

/** The text of a note's scope pill; a ref to a record that is gone shows the type's label. */
export function scopePillLabel(meta: Pick<NoteMeta, "scopeType" | "scopeRef">, records: ScopeRecords): string {
  const ref = meta.scopeRef;
  switch (meta.scopeType) {
    case "product":
      return productLabel(records.product);
    case "release":
      return records.releases.find((r) => r.id === ref)?.version ?? "Release";
    case "feature":
      return records.features.find((f) => f.id === ref)?.title ?? "Feature";
    case "task":
      return records.tasks.find((t) => t.id === ref)?.title ?? "Task";
  }
}

/** en-US short month and day; empty for an unknown time. */
export function formatShortDate(created: number): string {
  if (!created) return "";
  return new Date(created).toLocaleDateString("en-US", { month: "short", day: "numeric" });
}
