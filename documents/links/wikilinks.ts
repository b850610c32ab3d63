// The rules that turn a reference inside a document into another document. The
// plain forms here scan the list for every target; `linkIndex.ts` answers the
// same questions through maps and must agree with these exactly.
import type { Doc } from "../model/doc";

const WIKILINK = /\[\[([^\]]+)\]\]/g;
const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

/** The targets of every `[[...]]` in the text, trimmed, in text order. No alias or heading syntax. */
export function extractWikilinks(text: string): string[] {
  const targets: string[] = [];
  for (const match of text.matchAll(WIKILINK)) targets.push(match[1].trim());
  return targets;
}

/**
 * The comparison key of a name or path: lower-cased, one markdown ending removed,
 * then trimmed. The ending goes before the trim, so "a.md " keeps its ending.
 */
export function normalizeLinkTarget(text: string): string {
  return normalizeLowered(text.toLowerCase());
}

// Every target of every document passes here; after lower-casing, only ASCII
// letters can spell an ending, so plain suffix tests stand in for the pattern.
function normalizeLowered(lower: string): string {
  const ending = lower.endsWith(".md") ? 3 : lower.endsWith(".mdx") ? 4 : lower.endsWith(".markdown") ? 9 : 0;
  return (ending === 0 ? lower : lower.slice(0, -ending)).trim();
}

function lastSegment(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

/** The three keys a target is compared by; shared by the plain scan and the maps. */
export interface TargetKeys {
  whole: string;
  base: string;
  title: string;
}

export function targetKeys(target: string): TargetKeys {
  // Lower-cased once: trimming and lower-casing give the same text in either order (no letter
  // lower-cases to white space, and white space is no letter's context), and a target without
  // a slash is its own last segment.
  const lower = target.toLowerCase();
  const whole = normalizeLowered(lower);
  return {
    whole,
    base: target.includes("/") ? normalizeLinkTarget(lastSegment(target)) : whole,
    title: lower.trim(),
  };
}

function matches(doc: Doc, keys: TargetKeys): boolean {
  const nameKey = normalizeLinkTarget(doc.name);
  return (
    normalizeLinkTarget(doc.relpath) === keys.whole ||
    nameKey === keys.whole ||
    doc.title.toLowerCase() === keys.title ||
    nameKey === keys.base
  );
}

/**
 * The first document in list order that the target names by path, file name,
 * title or base name. The four tests are tried on each document in turn, so an
 * earlier title match beats a later exact path.
 */
export function resolveWikilinkPlain(target: string, docs: readonly Doc[]): Doc | null {
  const keys = targetKeys(target);
  for (const doc of docs) if (matches(doc, keys)) return doc;
  return null;
}

/** True for links that never name a workspace document: blank, anchors, and any scheme (a drive letter too). */
export function isExternalHref(href: string): boolean {
  const trimmed = href.trim();
  return trimmed === "" || trimmed.startsWith("#") || SCHEME.test(trimmed);
}

/** A link path against the linking document's folder; a leading "/" starts at the workspace root. */
export function resolveRelativePath(path: string, fromRelpath: string): string {
  const cut = fromRelpath.lastIndexOf("/");
  const segments = path.startsWith("/") || cut < 0 ? [] : fromRelpath.slice(0, cut).split("/").filter((s) => s !== "");
  for (const segment of path.split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === "..") segments.pop();
    else segments.push(segment);
  }
  return segments.join("/");
}

/** The workspace-relative path a markdown link names, or null for external and empty links. */
export function docLinkPath(href: string, fromRelpath: string): string | null {
  if (isExternalHref(href)) return null;
  const cut = href.search(/[?#]/);
  const path = (cut < 0 ? href : href.slice(0, cut)).trim();
  if (path === "") return null;
  return resolveRelativePath(path, fromRelpath);
}

/** A markdown link resolved like a wikilink to its workspace path (not percent-decoded). */
export function resolveDocLinkPlain(href: string, fromRelpath: string, docs: readonly Doc[]): Doc | null {
  const path = docLinkPath(href, fromRelpath);
  return path === null ? null : resolveWikilinkPlain(path, docs);
}

const WIKILINK_HREF = "#wikilink:";

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/**
 * The address the preview gives a wikilink. A lone surrogate (a cut emoji in a
 * pasted text) would make the encoding throw mid-render; it becomes U+FFFD.
 */
export function wikilinkHref(target: string): string {
  return WIKILINK_HREF + encodeURIComponent(target.replace(LONE_SURROGATE, "\uFFFD"));
}

/**
 * The target behind a "#wikilink:" address, or null for any other address. A
 * document can write such an address by hand with a broken escape ("%E0%A4"),
 * which would make decoding throw mid-render; the undecoded text is used then.
 */
export function wikilinkTargetFromHref(href: string): string | null {
  if (!href.startsWith(WIKILINK_HREF)) return null;
  const encoded = href.slice(WIKILINK_HREF.length);
  try {
    return decodeURIComponent(encoded);
  } catch {
    return encoded;
  }
}
