// The help documents compiled into the interface and the rules the viewer follows over them.
import { parseFrontmatter } from "../../../documents";
import { keyText } from "../../shell/keyNames";

export interface HelpDoc {
  slug: string;
  title: string;
  order: number;
  summary: string;
  body: string;
}

export const HELP_PATH_PREFIX = "/content/help/";

const shipped = import.meta.glob<string>("./docs/*.md", { query: "?raw", import: "default", eager: true });

/** The documents as the bundle holds them: "/content/help/<slug>.md" to text. */
export const HELP_SOURCES: Readonly<Record<string, string>> = Object.fromEntries(
  Object.entries(shipped).map(([path, text]) => [HELP_PATH_PREFIX + path.slice(path.lastIndexOf("/") + 1), text]),
);

/** Every document of the map, by `order`, equal orders by title in locale order. */
export function buildHelpList(sources: Readonly<Record<string, string>>): HelpDoc[] {
  const docs = Object.entries(sources).map(([path, text]): HelpDoc => {
    const slug = path.slice(path.lastIndexOf("/") + 1).replace(/\.md$/, "");
    const { data, body } = parseFrontmatter(text);
    return {
      slug,
      title: typeof data.title === "string" ? data.title : slug,
      order: typeof data.order === "number" ? data.order : 999,
      // The pages write shortcuts the Mac way; each reader sees the names of their own keys (the
      // body's as key caps, drawn by the viewer).
      summary: typeof data.summary === "string" ? keyText(data.summary) : "",
      body: keepBackslashKeys(body),
    };
  });
  return docs.sort((a, b) => a.order - b.order || a.title.localeCompare(b.title));
}

/**
 * "⌘\" is a shortcut, but markdown reads its backslash as an escape of the next sign and drops
 * it ("(⌘\)" shows "(⌘)"): a lone backslash after a modifier is written as an escaped one.
 */
function keepBackslashKeys(body: string): string {
  return body.replace(/([⌘⇧⌥⌃])\\(?!\\)/g, "$1\\\\");
}

export const HELP_DOCS: readonly HelpDoc[] = buildHelpList(HELP_SOURCES);

/** The document with this slug; an unknown or missing slug gives the first document. */
export function helpDocFor(list: readonly HelpDoc[], slug: string | null): HelpDoc | undefined {
  return list.find((d) => d.slug === slug) ?? list[0];
}

/** A wikilink target as a slug: lower case, each run of white space one "-". */
export function wikilinkSlug(target: string): string {
  return target.toLowerCase().replace(/\s+/g, "-");
}

export type HelpLinkAction = { kind: "doc"; slug: string } | { kind: "external" } | { kind: "none" };

/**
 * What a click on a link in a help document does. Addresses name documents by slug, letter case
 * counting; web and mail addresses leave through the system's handler; anything else stays put.
 */
export function helpLinkAction(href: string, list: readonly HelpDoc[]): HelpLinkAction {
  if (/^(https?|mailto):/i.test(href)) return { kind: "external" };
  const slug = href.replace(/^\.\//, "").replace(/\.md$/i, "");
  return list.some((d) => d.slug === slug) ? { kind: "doc", slug } : { kind: "none" };
}
