// The HTML parser lower-cases attribute names, drops self-closing slashes on unknown tags and
// moves table and select content it finds misplaced. The template is rewritten before parsing
// so that none of that reaches what the author wrote.

/** Tags parsed under an `sc-raw-` name so their content stays where it was written. */
export const RAW_WRAP: readonly string[] = ["select", "table", "tbody", "thead", "tfoot", "tr", "td", "th", "caption"];

export const RAW_PREFIX = "sc-raw-";
export const CAMEL_PREFIX = "sc-camel-";

// Attribute text of a tag: quoted values may hold ">" and "/", a bare "/" must not end the tag.
const SELF_CLOSING_IMPORT = /<(x-import|dc-import)(?=[\s/])((?:"[^"]*"|'[^']*'|\/(?!>)|[^'">/])*)\/>/gi;

function openSelfClosingImports(html: string): string {
  return html.replace(SELF_CLOSING_IMPORT, (_, tag: string, attrs: string) => `<${tag}${attrs}></${tag}>`);
}

function renameHelmet(html: string): string {
  return html.replace(/<helmet(?=[\s>])/gi, "<sc-helmet").replace(/<\/helmet\s*>/gi, "</sc-helmet>");
}

const CAMEL_ATTR = /("[^"]*"|'[^']*')|(\s)([a-z]+[A-Z][A-Za-z0-9]*)(?=\s*=)/g;

function encodeCamelAttrs(tag: string): string {
  return tag.replace(CAMEL_ATTR, (whole, quoted: string | undefined, space: string, name: string) =>
    quoted !== undefined ? whole : `${space}${CAMEL_PREFIX}${name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`,
  );
}

/** End of the tag that starts at `lt`, honouring quoted attribute values; -1 when unclosed. */
function tagEnd(html: string, lt: number): number {
  let quote = "";
  for (let i = lt + 1; i < html.length; i++) {
    const c = html[i];
    if (quote) {
      if (c === quote) quote = "";
    } else if (c === '"' || c === "'") {
      quote = c;
    } else if (c === ">") {
      return i;
    }
  }
  return -1;
}

/** Rewrites camelCase attribute names of start tags; text, comments, script and style are kept. */
function encodeCamelCase(html: string): string {
  let out = "";
  let i = 0;
  while (i < html.length) {
    const lt = html.indexOf("<", i);
    if (lt < 0) break;
    if (html.startsWith("<!--", lt)) {
      const close = html.indexOf("-->", lt + 4);
      const stop = close < 0 ? html.length : close + 3;
      out += html.slice(i, stop);
      i = stop;
      continue;
    }
    const name = /^<([A-Za-z][^\s/>]*)/.exec(html.slice(lt, lt + 64));
    const end = name ? tagEnd(html, lt) : -1;
    if (!name || end < 0) {
      out += html.slice(i, lt + 1);
      i = lt + 1;
      continue;
    }
    out += html.slice(i, lt) + encodeCamelAttrs(html.slice(lt, end + 1));
    i = end + 1;
    const tag = name[1].toLowerCase();
    if (tag === "script" || tag === "style") {
      const close = html.toLowerCase().indexOf(`</${tag}`, i);
      const stop = close < 0 ? html.length : close;
      out += html.slice(i, stop);
      i = stop;
    }
  }
  return out + html.slice(i);
}

// One pass for every raw-wrapped tag: a renamed tag never matches again, so the order of the
// table does not matter.
const RAW_TAG = new RegExp(`<(/?)(${RAW_WRAP.join("|")})(?=[\\s>])`, "gi");

function rawWrap(html: string): string {
  return html.replace(RAW_TAG, (_, slash: string, tag: string) => `<${slash}${RAW_PREFIX}${tag.toLowerCase()}`);
}

/** The pre-parse encoding of a template text. */
export function encodeCase(html: string): string {
  return rawWrap(encodeCamelCase(renameHelmet(openSelfClosingImports(html))));
}
