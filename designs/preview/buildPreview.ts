// Turns one HTML document of a pack into one self-contained HTML text for the sandboxed preview
// frame, whose document cannot load the pack's files by their relative names. The work is text
// rewriting by patterns over the markup, not parsing; every inserted text goes in literally
// (replacer functions only, so "$&" and the like in a file stay as written).
import { transform } from "sucrase";
import { designPackFilePath, packFileNameProblem, type DesignPack } from "../model/records";

const LINK_TAG = /<link\b([^>]*)\/?\s*>/gi;
const REL_ATTR = /\brel=["']([^"']*)["']/i;
const HREF_ATTR = /\bhref=["']([^"']*)["']/i;
const SCRIPT_SRC_TAG = /<script\b[^>]*\bsrc=["']([^"']+)["'][^>]*>/gi;
const IMPORT_TAG = /<(?:x-import|dc-import)\b[^>]*>/gi;
const IMPORT_SOURCE = /\s(?:from|src|import)=["']([^"']+)["']/i;
const IMPORT_NAME = /\s(?:component|name)=["']([^"']+)["']/i;
const GLOBAL_SCOPE = /component-from-global-scope=/i;
const TAG_END = /\s*\/?>$/i;
const HEAD_TAG = /<head(\s[^>]*)?>/i;
const SCRIPT_CLOSE = /<\/script/gi;

/** References the build never touches. */
export function isExternalRef(ref: string): boolean {
  return ["http://", "https://", "//", "data:", "blob:"].some((p) => ref.startsWith(p));
}

/** A reference as a pack file name: relative to the pack root, whichever document holds it. */
export function normalizeDesignRef(ref: string): string {
  return ref.replace(/^\.\//, "").replace(/\\/g, "/");
}

/** Makes code safe to stand inside a script element: no "</script" can end it early. */
export function escapeScriptClose(text: string): string {
  return text.replace(SCRIPT_CLOSE, () => "<\\/script");
}

/**
 * JSX and TypeScript to plain script; import and export statements stay as written. Compiled
 * for production, so no file gets the `_jsxFileName` constant that would clash between two
 * compiled files inlined into one page.
 */
export function compileDesignScript(text: string, fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const ext = (dot < 0 ? fileName : fileName.slice(dot + 1)).toLowerCase();
  const transforms: Array<"jsx" | "typescript"> | null =
    ext === "jsx" || ext === "tsx" ? ["jsx", "typescript"] : ext === "ts" ? ["typescript"] : null;
  if (!transforms) return text;
  try {
    return transform(text, { transforms, production: true, filePath: fileName }).code;
  } catch {
    return `/* sucrase compile error for ${fileName} */`;
  }
}

function inlineScriptElement(code: string, fileName: string): string {
  return `<script>\n${escapeScriptClose(compileDesignScript(code, fileName))}\n</script>`;
}

function missingComment(ref: string): string {
  return `<!-- [design-preview] missing: ${ref} -->`;
}

/** Puts the block right after the first head tag, or before the whole text without one. */
function insertAfterHead(html: string, block: string): string {
  const head = HEAD_TAG.exec(html);
  if (!head) return `${block}\n${html}`;
  const at = head.index + head[0].length;
  return `${html.slice(0, at)}\n${block}${html.slice(at)}`;
}

/** The script that answers the page's fetches of sibling documents from the built texts. */
export function siblingFetchShim(siblings: ReadonlyMap<string, string>): string {
  const json = JSON.stringify(Object.fromEntries(siblings)).replace(
    /[<>&\u2028\u2029]/g,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`,
  );
  const literal = `"${json.replace(/\\/g, "\\\\").replace(/"/g, '\\"')}"`;
  return (
    "<script>(function(){" +
    `var docs=JSON.parse(${literal});` +
    'var own=typeof window.fetch==="function"?window.fetch.bind(window):null;' +
    "window.fetch=function(input,init){" +
    "try{" +
    'var url=typeof input==="string"?input:(input&&typeof input==="object"&&input.url)?String(input.url):"";' +
    "var cut=url.search(/[?#]/);if(cut>=0)url=url.slice(0,cut);" +
    'var key=url.slice(url.lastIndexOf("/")+1);' +
    "if(Object.prototype.hasOwnProperty.call(docs,key)){" +
    'return Promise.resolve(new Response(docs[key],{status:200,headers:{"Content-Type":"text/html"}}));' +
    "}" +
    "}catch(e){}" +
    'return own?own(input,init):Promise.reject(new Error("fetch unavailable"));' +
    "};" +
    "})();</script>"
  );
}

type ReadPackText = (name: string) => Promise<string | null>;

/** The state of one build; nothing outlives the call. */
class PreviewBuild {
  readonly modules: string[] = [];
  readonly siblings = new Map<string, string>();
  private readonly moduleNames = new Set<string>();
  private readonly queued = new Set<string>();
  readonly queue: string[] = [];

  constructor(
    private readonly fileNames: ReadonlySet<string>,
    private readonly read: ReadPackText,
  ) {}

  private async readAll(refs: Iterable<string>, into = new Map<string, string | null>()) {
    const missing = [...new Set(refs)].filter((r) => !into.has(r));
    const texts = await Promise.all(missing.map((r) => this.read(r)));
    missing.forEach((r, i) => into.set(r, texts[i]));
    return into;
  }

  /** One pass over one document; modules and siblings it names join the build's lists. */
  async inlineDocument(text: string, entry: boolean): Promise<string> {
    const stylesheetHref = (attrs: string): string | null => {
      const rel = REL_ATTR.exec(attrs)?.[1];
      const href = HREF_ATTR.exec(attrs)?.[1];
      if (rel?.toLowerCase() !== "stylesheet" || !href || isExternalRef(href)) return null;
      return href;
    };

    const refs: string[] = [];
    for (const m of text.matchAll(LINK_TAG)) {
      const href = stylesheetHref(m[1]);
      if (href) refs.push(normalizeDesignRef(href));
    }
    if (entry) {
      for (const m of text.matchAll(SCRIPT_SRC_TAG)) if (!isExternalRef(m[1])) refs.push(normalizeDesignRef(m[1]));
    }
    const texts = await this.readAll(refs);

    let html = text.replace(LINK_TAG, (tag: string, attrs: string) => {
      const href = stylesheetHref(attrs);
      if (!href) return tag;
      const css = texts.get(normalizeDesignRef(href));
      return css == null ? missingComment(href) : `<style>\n${css}\n</style>`;
    });

    if (entry) {
      // A stylesheet just inlined may itself hold script-like text; read what it names too.
      const late = [...html.matchAll(SCRIPT_SRC_TAG)].filter((m) => !isExternalRef(m[1])).map((m) => normalizeDesignRef(m[1]));
      await this.readAll(late, texts);
      html = html.replace(SCRIPT_SRC_TAG, (tag: string, src: string) => {
        if (isExternalRef(src)) return tag;
        const name = normalizeDesignRef(src);
        const code = texts.get(name);
        return code == null ? missingComment(src) : inlineScriptElement(code, name);
      });
    }

    await this.collectModules(html);
    html = html.replace(IMPORT_TAG, (tag: string) => rewriteImportTag(tag));
    this.queueSiblings(html);
    return html;
  }

  private localSource(tag: string): RegExpExecArray | null {
    const m = IMPORT_SOURCE.exec(tag);
    return m && !m[1].includes("{{") && !isExternalRef(m[1]) ? m : null;
  }

  // A module both the entry and a sibling import is inlined once: a second copy would run the
  // module's top-level code again and redeclare its constants.
  private async collectModules(html: string): Promise<void> {
    const names = new Set<string>();
    for (const [tag] of html.matchAll(IMPORT_TAG)) {
      const source = this.localSource(tag);
      if (!source) continue;
      const name = normalizeDesignRef(source[1]);
      if (this.moduleNames.has(name)) continue;
      this.moduleNames.add(name);
      names.add(name);
    }
    // Appended as each read completes, so the modules of one document keep no fixed order.
    await Promise.all(
      [...names].map(async (name) => {
        const code = await this.read(name);
        this.modules.push(code == null ? `<!-- [design-preview] missing import: ${name} -->` : inlineScriptElement(code, name));
      }),
    );
  }

  private queueSiblings(html: string): void {
    for (const [tag] of html.matchAll(IMPORT_TAG)) {
      if (IMPORT_SOURCE.test(tag) || GLOBAL_SCOPE.test(tag)) continue;
      const component = IMPORT_NAME.exec(tag)?.[1];
      if (!component || component.includes("{{")) continue;
      const candidate = `${normalizeDesignRef(component)}.dc.html`;
      if (!this.fileNames.has(candidate) || this.queued.has(candidate)) continue;
      this.queued.add(candidate);
      this.queue.push(candidate);
    }
  }
}

/**
 * An import tag with a local source loses it and, when it names its component, takes the
 * component from the global the inlined module defines.
 */
function rewriteImportTag(tag: string): string {
  const source = IMPORT_SOURCE.exec(tag);
  if (!source || source[1].includes("{{") || isExternalRef(source[1])) return tag;
  const rest = tag.slice(0, source.index) + tag.slice(source.index + source[0].length);
  const component = IMPORT_NAME.exec(rest)?.[1];
  if (component === undefined || GLOBAL_SCOPE.test(rest)) return rest;
  return rest.replace(TAG_END, () => ` component-from-global-scope="${component}">`);
}

function baseNameOf(fileName: string): string {
  return fileName.slice(fileName.lastIndexOf("/") + 1);
}

/**
 * Builds the self-contained preview of a pack's entry (the given name, else the pack's
 * `entryFile`, else its first HTML file). Fails only when there is no entry or it cannot be
 * read; every other problem shows inside the built text.
 */
export async function buildPreview(
  readTextFile: (path: string) => Promise<string>,
  workspacePath: string,
  pack: DesignPack,
  entryName?: string,
): Promise<string> {
  const fileNames = new Set(pack.files.map((f) => f.name));
  // Only listed files are read, and only under names that stay inside the pack folder.
  const read: ReadPackText = async (name) => {
    if (!fileNames.has(name) || packFileNameProblem(name)) return null;
    try {
      return await readTextFile(designPackFilePath(workspacePath, pack.id, name));
    } catch {
      return null;
    }
  };

  const entry = entryName || pack.entryFile || pack.files.find((f) => f.type === "html")?.name;
  if (!entry) throw new Error("No HTML entry file found in pack");
  const entryText = await read(entry);
  if (entryText === null) throw new Error(`Entry file not found in pack: ${entry}`);

  const build = new PreviewBuild(fileNames, read);
  let html = await build.inlineDocument(entryText, true);
  while (build.queue.length > 0) {
    const name = build.queue.shift()!;
    const text = await read(name);
    if (text === null) continue;
    build.siblings.set(baseNameOf(name), await build.inlineDocument(text, false));
  }

  const block = [...build.modules];
  if (build.siblings.size > 0) block.push(siblingFetchShim(build.siblings));
  if (block.length > 0) html = insertAfterHead(html, block.join("\n"));
  return html;
}
