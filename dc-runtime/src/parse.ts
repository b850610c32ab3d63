// Readers that take a component document apart, and the rule that names a component after
// its file.
import type { ParsedDc } from "./types";
import { decodePath } from "./util";

type Obj = Record<string, unknown>;

function isObject(v: unknown): v is Obj {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

/** `data-props` text to props metadata and the `$preview` object; malformed text gives neither. */
export function parseDataProps(raw: string | null | undefined): { props: Obj | null; preview: Obj | null } {
  const none = { props: null, preview: null };
  if (!raw) return none;
  let data: unknown;
  try {
    data = JSON.parse(raw);
  } catch {
    return none;
  }
  if (!isObject(data)) return none;
  const pv = data.$preview;
  const preview = pv && typeof pv === "object" ? (pv as Obj) : null;
  const props: Obj = {};
  let any = false;
  for (const key of Object.keys(data)) {
    if (key.startsWith("$")) continue;
    props[key] = data[key];
    any = true;
  }
  return { props: any ? props : null, preview };
}

function scriptParts(doc: Document): Omit<ParsedDc, "template"> {
  const script = doc.querySelector("script[data-dc-script]");
  const { props, preview } = parseDataProps(script ? script.getAttribute("data-props") : null);
  return { js: script?.textContent ?? "", props, preview };
}

/** Reads an already parsed document; null without an `x-dc` element. */
export function parseDcDocument(doc: Document): ParsedDc | null {
  const el = doc.querySelector("x-dc");
  if (!el) return null;
  return { template: el.innerHTML, ...scriptParts(doc) };
}

const OPEN_TAG = /<x-dc(?:\s[^>]*)?>/;
const CLOSE_TAG = "</x-dc>";

/**
 * Reads a document from its raw text, so the template keeps its attribute case and its table
 * content as written (the HTML parser would rearrange both). Null without an `x-dc` block.
 */
export function parseDcText(src: string): ParsedDc | null {
  const open = OPEN_TAG.exec(src);
  if (!open) return null;
  const start = open.index + open[0].length;
  const end = src.lastIndexOf(CLOSE_TAG);
  if (end < start) return null;
  const doc = new DOMParser().parseFromString(src, "text/html");
  return { template: src.slice(start, end), ...scriptParts(doc) };
}

/** A URL path to a component name: the file name without `.dc.html` / `.html` / `.htm`. */
export function dcNameFromPath(pathname: string | null | undefined): string {
  const path = decodePath(pathname ?? "");
  let base = path.slice(path.lastIndexOf("/") + 1);
  if (base.endsWith(".dc.html")) base = base.slice(0, -".dc.html".length);
  if (base.endsWith(".html")) base = base.slice(0, -".html".length);
  else if (base.endsWith(".htm")) base = base.slice(0, -".htm".length);
  return base || "Root";
}
