// Note files: markdown files in a product's `notes` folder whose frontmatter gives them a scope
// (the product, or one of its releases, features or tasks) and one tag. Every function here is
// text in, text out; none touches the disk.
import type { Doc } from "./doc";
import { parseFrontmatter, setFrontmatterKey, type FrontmatterValue } from "./frontmatter";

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
export function quotedNoteTitle(title: string): string {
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
    line("title", quotedNoteTitle(input.title)),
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
