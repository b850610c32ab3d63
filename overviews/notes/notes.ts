// Product notes: markdown files in a product's `notes` folder whose frontmatter gives them a
// scope (the product, or one of its releases, features or tasks) and one tag. Every function
// here is text in, text out; none touches the disk.
import { parseFrontmatter, setFrontmatterKey, type Doc, type FrontmatterValue } from "../../documents";
import type { Feature, Product, Release, Task } from "../../planning";
import { cutText } from "../../ui/shell/cutText";

export type NoteScopeType = "product" | "release" | "feature" | "task";
export const noteScopeTypes: readonly NoteScopeType[] = ["product", "release", "feature", "task"];
export const noteScopeLabels: Readonly<Record<NoteScopeType, string>> = {
  product: "Product",
  release: "Release",
  feature: "Feature",
  task: "Task",
};

export type NoteTag = "sync" | "composer" | "design" | "links" | "research" | "response";
export const noteTags: readonly NoteTag[] = ["sync", "composer", "design", "links", "research", "response"];
export const noteTagLabels: Readonly<Record<NoteTag, string>> = {
  sync: "Sync",
  composer: "Composer",
  design: "Design",
  links: "Links",
  research: "Research",
  response: "Response",
};
export const DEFAULT_NOTE_TAG: NoteTag = "research";

/** How a note's text reads. */
export interface NoteMeta {
  title: string;
  created: number;
  archived: boolean;
  scopeType: NoteScopeType;
  /** Empty for product scope. */
  scopeRef: string;
  tag: NoteTag;
  release?: string;
  promptId?: string;
  body: string;
}

/** One listed note: its document and its reading. */
export interface Note {
  doc: Doc;
  meta: NoteMeta;
}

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

const isScopeType = (value: unknown): value is NoteScopeType => noteScopeTypes.includes(value as NoteScopeType);
const isTag = (value: unknown): value is NoteTag => noteTags.includes(value as NoteTag);

/** Trimmed text of a value that is text, else undefined when blank or not text. */
function textValue(value: FrontmatterValue | undefined): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim();
  return trimmed === "" ? undefined : trimmed;
}

export function notesFolder(docRoot: string): string {
  const root = docRoot.replace(/[/\\]+$/, "");
  return root === "" ? "notes" : `${root}/notes`;
}

/** Case-sensitive; sub-folders of the notes folder hold notes too. */
export function isNotePath(relpath: string, docRoot: string): boolean {
  return relpath.startsWith(notesFolder(docRoot) + "/");
}

export function noteMeta(text: string): NoteMeta {
  const { data, body } = parseFrontmatter(text);
  const releaseText = textValue(data.release);
  const scopeType: NoteScopeType = isScopeType(data.scope) ? data.scope : releaseText ? "release" : "product";
  let scopeRef = "";
  if (scopeType !== "product") {
    const raw = data.scopeRef;
    scopeRef = raw === undefined || raw === null ? "" : String(raw).trim();
    if (scopeRef === "" && scopeType === "release") scopeRef = releaseText ?? "";
  }
  const release = scopeType === "release" && scopeRef !== "" ? scopeRef : releaseText;
  const promptId = textValue(data.promptId);
  return {
    title: typeof data.title === "string" ? data.title : "",
    created: typeof data.created === "number" ? data.created : 0,
    archived: data.archived === true,
    scopeType,
    scopeRef,
    tag: isTag(data.tag) ? data.tag : DEFAULT_NOTE_TAG,
    ...(release !== undefined ? { release } : {}),
    ...(promptId !== undefined ? { promptId } : {}),
    body,
  };
}

// Double quotes would end the quoted value early, and a line break would end the line and let
// the rest pose as further keys.
function quotedTitle(title: string): string {
  return `"${title.replace(/"/g, "").replace(/[\r\n\u2028\u2029]+/g, " ").trim()}"`;
}

export interface NewNoteInput {
  title: string;
  body: string;
  now: number;
  scopeType?: NoteScopeType;
  scopeRef?: string;
  release?: string;
  tag?: NoteTag;
  promptId?: string;
}

/** The whole text of a new note file, LF line ends. */
export function newNoteText(input: NewNoteInput): string {
  const scope = input.scopeType ?? (input.release ? "release" : "product");
  let ref = "";
  if (scope !== "product") ref = input.scopeRef || (scope === "release" ? input.release ?? "" : "");
  const line = (key: string, value: string) => `${key}: ${value.replace(/[\r\n\u2028\u2029]+/g, " ")}`;
  const lines = [
    line("title", quotedTitle(input.title)),
    line("type", "notes"),
    line("created", String(Math.trunc(input.now))),
    line("archived", "false"),
    line("scope", scope),
  ];
  if (ref !== "") lines.push(line("scopeRef", ref));
  lines.push(line("tag", input.tag ?? DEFAULT_NOTE_TAG));
  if (input.promptId) lines.push(line("promptId", input.promptId));
  if (scope === "release" && ref !== "") lines.push(line("release", ref));
  return `---\n${lines.join("\n")}\n---\n\n${input.body}\n`;
}

/** Empty values keep their key line, so a rescoped note still shows where the ref was. */
export function rescopeNote(text: string, scopeType: NoteScopeType, ref: string): string {
  const scopeRef = scopeType === "product" ? "" : ref;
  let out = setFrontmatterKey(text, "scope", scopeType);
  out = setFrontmatterKey(out, "scopeRef", scopeRef);
  return setFrontmatterKey(out, "release", scopeType === "release" ? scopeRef : "");
}

export function setNoteTag(text: string, tag: NoteTag): string {
  return setFrontmatterKey(text, "tag", tag);
}

export function scopeNoteToRelease(text: string, releaseId: string | null | undefined): string {
  return releaseId ? rescopeNote(text, "release", releaseId) : rescopeNote(text, "product", "");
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
  let out = setFrontmatterKey(text, "title", quotedTitle(edit.title));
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
  return docs
    .filter((doc) => isNotePath(doc.relpath, docRoot))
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
