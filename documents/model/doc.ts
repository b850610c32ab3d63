import {
  readFrontmatter,
  removeFrontmatterKey,
  setFrontmatterKey,
  type FrontmatterScalar,
  type FrontmatterValue,
} from "./frontmatter";

export type DocType = "rules" | "plans" | "arch" | "adr" | "notes" | "responses";

/** Every list, select and legend of types uses this order. */
export const docTypeOrder: readonly DocType[] = ["rules", "plans", "arch", "adr", "notes", "responses"];

export const docTypeLabels: Readonly<Record<DocType, string>> = {
  rules: "Rules",
  plans: "Plans",
  arch: "Architecture",
  adr: "Decisions",
  notes: "Notes",
  responses: "Responses",
};

/** Stylesheet variable of each type, with the default theme's value as fallback. */
export const docTypeColors: Readonly<Record<DocType, { variable: string; fallback: string }>> = {
  rules: { variable: "--t-rules", fallback: "#E0524A" },
  plans: { variable: "--t-plans", fallback: "#CC8B22" },
  arch: { variable: "--t-arch", fallback: "#2E7D8F" },
  adr: { variable: "--t-adr", fallback: "#7C5CD6" },
  notes: { variable: "--t-notes", fallback: "#9A9AA4" },
  responses: { variable: "--t-responses", fallback: "#C75C8F" },
};

/** The statuses the interface names; any other text is kept as written. */
export const docStatusLabels: Readonly<Record<string, string>> = {
  draft: "Draft",
  review: "In review",
  active: "Active",
};

const TYPE_WORDS: Readonly<Record<string, DocType>> = {
  rules: "rules",
  rule: "rules",
  constraints: "rules",
  plan: "plans",
  plans: "plans",
  arch: "arch",
  architecture: "arch",
  adr: "adr",
  decision: "adr",
  decisions: "adr",
  note: "notes",
  notes: "notes",
  response: "responses",
  responses: "responses",
};

/** One markdown document; a value, built only by `buildDoc`. Identity is `relpath`. */
export interface Doc {
  path: string;
  relpath: string;
  name: string;
  title: string;
  type: DocType;
  status: string;
  tags: string[];
  pinned: boolean;
  release?: string;
  raw: string;
}

const MARKDOWN_ENDING = /\.(md|markdown|mdx)$/i;

export function isMarkdownFile(nameOrPath: string): boolean {
  return MARKDOWN_ENDING.test(nameOrPath);
}

export function stripMarkdownExtension(name: string): string {
  return name.replace(MARKDOWN_ENDING, "");
}

/** Any frontmatter value to a type; everything unknown is `notes`. */
export function normalizeDocType(value: FrontmatterValue | undefined): DocType {
  if (typeof value !== "string") return "notes";
  const word = value.trim().toLowerCase();
  return Object.hasOwn(TYPE_WORDS, word) ? TYPE_WORDS[word] : "notes";
}

/** The type of a file that has no `type` key; the first matching rule wins. */
export function docTypeFromFileName(name: string): DocType {
  const lower = name.toLowerCase();
  if (lower === "claude.md" || lower.includes("constraint") || lower.includes("rules")) return "rules";
  if (lower.startsWith("adr") || lower.includes("decision")) return "adr";
  if (lower.startsWith("plan")) return "plans";
  if (lower.includes("arch")) return "arch";
  if (lower.includes("response")) return "responses";
  return "notes";
}

function scalarText(value: FrontmatterScalar): string {
  return value === null ? "null" : String(value);
}

function tagsOf(value: FrontmatterValue | undefined): string[] {
  if (Array.isArray(value)) return value.map(scalarText);
  if (typeof value === "string" && value !== "") return [value];
  return [];
}

function releaseOf(value: FrontmatterValue | undefined, rawValue: string | undefined): string | undefined {
  if (typeof value === "string") return value.trim() || undefined;
  // A version is text even when it looks like a number: 1.0 and 2.10 stay as written.
  if (typeof value === "number" && rawValue !== undefined) return rawValue.trim();
  return undefined;
}

/**
 * The same characters in a buffer of their own. The engine keeps a slice of a text as a view of
 * the whole, however short, so a title cut from a document would keep its whole text alive
 * once the document lets go of it (see parkedText.ts).
 */
export function ownText(text: string): string {
  if (text.length < 2) return text;
  // A joined text is a pair of views until it is first searched, which copies both into one
  // new buffer; a slice of that no longer sees the document's text. The search's answer is
  // used, or the compiler would leave the search out.
  const joined = text + " ";
  return joined.indexOf("\0") === -2 ? text : joined.slice(0, -1);
}

export function buildDoc(input: { path: string; relpath: string; raw: string }): Doc {
  const { path, relpath, raw } = input;
  const name = relpath.slice(relpath.lastIndexOf("/") + 1);
  const { data, rawValues } = readFrontmatter(raw);
  const title = data.title;
  const status = data.status;
  const doc: Doc = {
    path,
    relpath,
    name,
    title: typeof title === "string" && title !== "" ? ownText(title) : stripMarkdownExtension(name),
    type: "type" in data ? normalizeDocType(data.type) : docTypeFromFileName(name),
    status: typeof status === "string" && status !== "" ? ownText(status) : "draft",
    tags: tagsOf(data.tags).map(ownText),
    pinned: data.pinned === true,
    raw,
  };
  const release = releaseOf(data.release, rawValues.release);
  if (release !== undefined) doc.release = ownText(release);
  return doc;
}

function singleLine(text: string): string {
  return text.replace(/[\r\n\u2028\u2029]+/g, " ");
}

/** The text of a new document: a three-key block, the title as heading, then the body. */
export function newDocText(input: { title: string; type: DocType; body?: string }): string {
  const title = singleLine(input.title.replace(/"/g, "")).trim();
  const body = (input.body ?? "").trim();
  return (
    "---\n" +
    `title: "${title}"\n` +
    `type: ${input.type}\n` +
    "status: draft\n" +
    "---\n" +
    "\n" +
    `# ${title}\n` +
    "\n" +
    (body ? body + "\n" : "")
  );
}

export function setTypeKey(text: string, type: DocType): string {
  return setFrontmatterKey(text, "type", type);
}

export function setPinnedKey(text: string, pinned: boolean): string {
  return setFrontmatterKey(text, "pinned", pinned);
}

/** An empty release removes the key rather than writing an empty value. */
export function setReleaseKey(text: string, release: string): string {
  const trimmed = release.trim();
  return trimmed ? setFrontmatterKey(text, "release", trimmed) : removeFrontmatterKey(text, "release");
}
