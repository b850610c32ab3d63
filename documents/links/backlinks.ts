// Who links to a document. Only wikilinks count; markdown links make no backlinks.
import type { Doc } from "../model/doc";
import { resolvedLinksFor } from "./linkIndex";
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
  for (const line of text.split(/\r?\n/)) if (line.includes(needle)) return line.trim();
  return "";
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
  const { targets, positions } = resolvedLinksFor(docs);
  const result: Backlink[] = [];
  docs.forEach((other, i) => {
    if (other.relpath === doc.relpath) return;
    const k = positions[i].findIndex((at) => at >= 0 && docs[at].relpath === doc.relpath);
    if (k >= 0) result.push({ from: other, snippet: backlinkSnippet(other.raw, targets[i][k]) });
  });
  return result;
}
