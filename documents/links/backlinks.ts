// Who links to a document. Only wikilinks count; markdown links make no backlinks.
import { ownText, type Doc } from "../model/doc";
import { readBack } from "../model/parkedText";
import { backlinkSourcesFor } from "./linkIndex";
import { extractWikilinks, resolveWikilinkPlain } from "./wikilinks";

export interface Backlink {
  from: Doc;
  snippet: string;
}

/**
 * The first line holding "[[" + target + "]]" exactly as written, trimmed; "" when
 * none does (a link typed with spaces inside its brackets, for one).
 */
export function backlinkSnippet(text: string, target: string): string {
  const needle = "[[" + target + "]]";
  // No line holds a line feed. Otherwise the first line holding the link is the
  // line of its first occurrence, found without splitting the whole text; a
  // carriage return before the line feed goes with the trim.
  if (needle.includes("\n")) return "";
  const at = text.indexOf(needle);
  if (at < 0) return "";
  const start = text.lastIndexOf("\n", at) + 1;
  const end = text.indexOf("\n", at);
  return text.slice(start, end < 0 ? text.length : end).trim();
}

const snippetsByDoc = new WeakMap<Doc, Map<string, string>>();

/** `backlinkSnippet` of a document's text, kept per document value and target. */
function docSnippet(doc: Doc, target: string): string {
  let known = snippetsByDoc.get(doc);
  if (!known) snippetsByDoc.set(doc, (known = new Map()));
  let snippet = known.get(target);
  // Its own copy: a slice would keep the whole text it was cut from.
  if (snippet === undefined) known.set(target, (snippet = ownText(backlinkSnippet(doc.raw, target))));
  return snippet;
}

/** The plain form: every target of every other document resolved by a list scan. */
export function backlinksPlain(doc: Doc, docs: readonly Doc[]): Backlink[] {
  const result: Backlink[] = [];
  for (const other of docs) {
    if (other.relpath === doc.relpath) continue;
    const target = extractWikilinks(other.raw).find((t) => resolveWikilinkPlain(t, docs)?.relpath === doc.relpath);
    if (target !== undefined) result.push({ from: other, snippet: backlinkSnippet(other.raw, target) });
  }
  return result;
}

/**
 * The documents of the list that link to `doc`, in list order, each once, with
 * the line of its first link that resolves here. A document is never its own backlink.
 */
export function backlinks(doc: Doc, docs: readonly Doc[]): Backlink[] {
  const result: Backlink[] = [];
  const sources = backlinkSourcesFor(docs).get(doc.relpath) ?? [];
  // A parked text is read back from its file: the linking documents' in a few requests.
  readBack(sources.filter(({ from, target }) => !snippetsByDoc.get(docs[from])?.has(target)).map(({ from }) => docs[from]));
  for (const { from, target } of sources) {
    const other = docs[from];
    if (other.relpath !== doc.relpath) result.push({ from: other, snippet: docSnippet(other, target) });
  }
  return result;
}
