// The template compiler: template text to a render function. All parsing happens here, once
// per template text; a render only evaluates holes and creates elements.
import type { ReactNode } from "react";
import { encodeCase, CAMEL_PREFIX, RAW_PREFIX } from "./encode";
import { eventPropName } from "./events";
import { compileAttr, splitHoles, type Getter } from "./holes";
import { getReact, h } from "./react";
import { resolve } from "./expr";
import { cssToObj, hostPositionStyle, kebabToCamel } from "./style";
import { warnOnce } from "./warn";
import type { Builder, CompileHost, RenderCtx, RenderFn, Scope } from "./types";

export { compileAttr } from "./holes";

const TPL_ATTR = "data-dc-tpl";

interface Collected {
  props: Array<[string, Getter]>;
  hintSize: string | null;
  pseudoClasses: string[];
}

function collectProps(el: Element, host: CompileHost, isComponent: boolean): Collected {
  const out: Collected = { props: [], hintSize: null, pseudoClasses: [] };
  for (const attr of Array.from(el.attributes)) {
    let name = attr.name;
    if (name === "sc-name" || name === TPL_ATTR) continue;
    if (name.startsWith(CAMEL_PREFIX)) name = kebabToCamel(name.slice(CAMEL_PREFIX.length));
    if (name === "hint-size") {
      out.hintSize = attr.value;
      continue;
    }
    if (name.startsWith("style-")) {
      out.pseudoClasses.push(host.pseudoClass(name.slice("style-".length), attr.value));
      continue;
    }
    if (isComponent) {
      if (name.includes("-")) name = kebabToCamel(name);
    } else if (name === "class") name = "className";
    else if (name === "for") name = "htmlFor";
    else if (name.startsWith("on")) name = eventPropName(name);
    out.props.push([name, compileAttr(attr.value)]);
  }
  return out;
}

function evalProps(props: Array<[string, Getter]>, scope: Scope, skip?: ReadonlySet<string>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [name, get] of props) if (!skip?.has(name)) out[name] = get(scope);
  return out;
}

function isStreaming(ctx: RenderCtx | undefined): boolean {
  return !!ctx?.__streamingNow;
}

function runAll(builders: Builder[], scope: Scope, ctx: RenderCtx | undefined): ReactNode[] {
  return builders.map((b, i) => b(scope, ctx, i));
}

function editorOn(): boolean {
  return typeof document !== "undefined" && !!document.body?.hasAttribute("data-dc-editor-on");
}

function holeNode(v: unknown, expr: string, ctx: RenderCtx | undefined, key: number): ReactNode {
  const R = getReact();
  const shown = expr.trim();
  if (v === undefined) {
    if (isStreaming(ctx)) return h("span", { key, className: "sc-interp sc-missing" }, shown);
    if (editorOn()) return h("span", { key, className: "sc-interp sc-unresolved" }, `{{ ${shown} }}`);
    warnOnce(ctx, `{{ ${shown} }} never resolved — rendered as empty`);
    return null;
  }
  if (R.isValidElement(v) || Array.isArray(v)) return h(R.Fragment, { key }, v as ReactNode);
  if (v === null || v === true || v === false) return null;
  return h("span", { key, className: "sc-interp" }, String(v));
}

function compileText(text: string): Builder | null {
  if (!text.includes("{{")) {
    if (/^[\t\n\f\r]*$/.test(text)) return null;
    return () => text;
  }
  const pieces = splitHoles(text);
  return (scope, ctx, key) =>
    h(
      getReact().Fragment,
      { key },
      pieces.map((p, i) => ("lit" in p ? p.lit : holeNode(resolve(scope, p.expr), p.expr, ctx, i))),
    );
}

function realTag(el: Element): string {
  const tag = el.localName;
  return tag.startsWith(RAW_PREFIX) ? tag.slice(RAW_PREFIX.length) : tag;
}

function compilePlain(el: Element, host: CompileHost): Builder {
  const { props, pseudoClasses } = collectProps(el, host, false);
  const tag = realTag(el);
  const tplId = el.getAttribute(TPL_ATTR);
  const children = walkChildren(el, host);
  return (scope, ctx, key) => {
    const p: Record<string, unknown> = { key, [TPL_ATTR]: tplId };
    for (const [name, get] of props) {
      let v = get(scope);
      if (name === "style" && typeof v === "string") v = cssToObj(v);
      else if (name === "value" && v === undefined) v = "";
      else if (name === "checked" && v === undefined) v = false;
      else if (/^on[A-Z]/.test(name) && typeof v !== "function") {
        // React throws when a non-function handler's event fires; drop it instead.
        if (v !== undefined && v !== null) warnOnce(ctx, `${name} is not a function (${typeof v}) — handler dropped`);
        continue;
      }
      p[name] = v;
    }
    if (pseudoClasses.length) {
      p.className = [p.className, ...pseudoClasses].filter((c) => c !== undefined && c !== null && c !== "").join(" ");
    }
    return children.length ? h(tag, p, runAll(children, scope, ctx)) : h(tag, p);
  };
}

function compileFor(el: Element, host: CompileHost): Builder {
  const rawList = el.getAttribute("list") ?? "";
  const list = compileAttr(rawList);
  const as = el.getAttribute("as") || "item";
  const count = Number.parseInt(el.getAttribute("hint-placeholder-count") ?? "", 10);
  const children = walkChildren(el, host);
  return (scope, ctx, key) => {
    const R = getReact();
    const v = list(scope);
    let items: unknown[];
    if (Array.isArray(v)) items = v;
    else if (isStreaming(ctx)) items = count > 0 ? new Array<unknown>(count).fill(undefined) : [];
    else {
      if (v !== undefined && v !== null) warnOnce(ctx, `sc-for list="${rawList}" is not an array (${typeof v})`);
      items = [];
    }
    return h(
      R.Fragment,
      { key },
      items.map((item, i) => {
        // The row scope inherits the enclosing one, so rows cost no copy of a large scope.
        const rowScope = Object.create(scope) as Scope;
        rowScope[as] = item;
        rowScope.$index = i;
        return h(R.Fragment, { key: i }, runAll(children, rowScope, ctx));
      }),
    );
  };
}

function compileIf(el: Element, host: CompileHost): Builder {
  const value = compileAttr(el.getAttribute("value") ?? "");
  const hint = el.getAttribute("hint-placeholder-val");
  const fallback = hint === null ? null : compileAttr(hint);
  const children = walkChildren(el, host);
  return (scope, ctx, key) => {
    let v = value(scope);
    if (v === undefined && fallback && isStreaming(ctx)) v = fallback(scope);
    return v ? h(getReact().Fragment, { key }, runAll(children, scope, ctx)) : null;
  };
}

function takeStyle(el: Element): Getter | null {
  const style = el.getAttribute("style");
  el.removeAttribute("style");
  return style === null ? null : compileAttr(style);
}

function compileDcImport(el: Element, host: CompileHost): Builder {
  const name = el.getAttribute("name") || el.getAttribute("component") || "";
  el.removeAttribute("name");
  el.removeAttribute("component");
  const style = takeStyle(el);
  const { props, hintSize } = collectProps(el, host, true);
  const tplId = el.getAttribute(TPL_ATTR);
  const children = walkChildren(el, host);
  return (scope, ctx, key) => {
    const p: Record<string, unknown> = {
      key,
      __hintSize: hintSize,
      __tplId: tplId,
      __hostStyle: style ? hostPositionStyle(style(scope)) : undefined,
      ...evalProps(props, scope),
    };
    if (children.length) p.children = runAll(children, scope, ctx);
    return h(host.component(name), p);
  };
}

const X_IMPORT_OWN = new Set(["component", "componentFromGlobalScope", "name", "from", "src", "import"]);
const LITERAL_URL_MESSAGE =
  "x-import `from` cannot contain {{ … }} — module URLs are resolved at parse time; use a literal URL";

function nameValue(get: Getter | null, scope: Scope): string {
  if (!get) return "";
  const v = get(scope);
  if (v === undefined || v === null) return "";
  const s = String(v);
  return s.includes("{{") ? "" : s;
}

function attrGetter(el: Element, ...names: string[]): Getter | null {
  for (const n of names) {
    const v = el.getAttribute(n);
    if (v !== null) return compileAttr(v);
  }
  return null;
}

function compileXImport(el: Element, host: CompileHost): Builder {
  const globalName = attrGetter(el, "component-from-global-scope");
  const exportName = attrGetter(el, "component", "name");
  const url = el.getAttribute("from") ?? el.getAttribute("src") ?? el.getAttribute("import") ?? "";
  const kind = /\.(jsx|tsx)(?=$|[?#])/i.test(url) ? "jsx" : "js";
  const style = takeStyle(el);
  const { props, hintSize } = collectProps(el, host, true);
  const tplId = el.getAttribute(TPL_ATTR);
  const hasContent = el.children.length > 0 || (el.textContent ?? "").trim() !== "";
  const children = hasContent ? walkChildren(el, host) : [];
  const unbound = url.includes("{{");
  if (url && !unbound) host.loadExternal(kind, url);
  return (scope, ctx, key) => {
    const g = nameValue(globalName, scope);
    const e = nameValue(exportName, scope);
    const name = g || e;
    let comp: ReturnType<CompileHost["resolveExternalGlobal"]> = null;
    if (name && !unbound) comp = g ? host.resolveExternalGlobal(url, g) : host.resolveExternal(url, e);
    const wrapperStyle = (style ? hostPositionStyle(style(scope)) : undefined) ?? { display: "contents" };
    let inner: ReactNode;
    if (!comp) {
      const error = unbound ? LITERAL_URL_MESSAGE : host.resolveExternalError(url, name);
      inner = host.placeholder({ key: "placeholder", name, hintSize, error });
    } else {
      const p: Record<string, unknown> = { key: "component", ...evalProps(props, scope, X_IMPORT_OWN) };
      if (children.length) p.children = runAll(children, scope, ctx);
      inner = h(comp, p);
    }
    return h("div", { key, className: "sc-host-x", [TPL_ATTR]: tplId, style: wrapperStyle }, inner);
  };
}

function walkNode(node: Node, host: CompileHost): Builder | null {
  if (node.nodeType === 3) return compileText(node.nodeValue ?? "");
  if (node.nodeType !== 1) return null;
  const el = node as Element;
  switch (el.localName.toLowerCase()) {
    case "sc-for":
      return compileFor(el, host);
    case "sc-if":
      return compileIf(el, host);
    case "x-import":
      return compileXImport(el, host);
    case "sc-helmet":
      return host.helmet(el);
    case "dc-import":
      return compileDcImport(el, host);
    default:
      return compilePlain(el, host);
  }
}

function walkChildren(parent: Node, host: CompileHost): Builder[] {
  const out: Builder[] = [];
  for (const child of Array.from(parent.childNodes)) {
    const b = walkNode(child, host);
    if (b) out.push(b);
  }
  return out;
}

/**
 * Compiles a template text against the runtime's host object. Every element is numbered with
 * `data-dc-tpl` (document order) so an editor can map rendered nodes back to the template.
 * Throws when building fails, for example on a pseudo-class rule the sheet rejects.
 */
export function compileTemplate(html: string, host: CompileHost): RenderFn {
  const tpl = document.createElement("template");
  tpl.innerHTML = encodeCase(html);
  tpl.content.querySelectorAll("*").forEach((el, i) => el.setAttribute(TPL_ATTR, String(i)));
  const builders = walkChildren(tpl.content, host);
  const render = ((vals: Scope | undefined, ctx?: RenderCtx) => runAll(builders, vals ?? {}, ctx)) as RenderFn;
  render.__annotated = tpl.innerHTML;
  return render;
}
