// The template compiler: template text to a render function. All parsing happens here, once
// per template text; a render only evaluates holes and creates elements.
import type { ReactNode } from "react";
import { encodeCase, CAMEL_PREFIX, RAW_PREFIX } from "./encode";
import { eventPropName } from "./events";
import { compileAttr, splitHoles, type Getter } from "./holes";
import { getReact } from "./react";
import { compileExpr, type Evaluator } from "./expr";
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
  const out = new Array<ReactNode>(builders.length);
  for (let i = 0; i < builders.length; i++) out[i] = builders[i](scope, ctx, i);
  return out;
}


function editorOn(): boolean {
  return typeof document !== "undefined" && !!document.body?.hasAttribute("data-dc-editor-on");
}

interface Hole {
  get: Evaluator;
  /** The trimmed expression, as shown in place of a missing value. */
  shown: string;
}

/** Elements or a list, which a hole renders as they are. */
function isNodes(R: ReturnType<typeof getReact>, v: unknown): boolean {
  return typeof v === "object" && v !== null && (Array.isArray(v) || R.isValidElement(v));
}

function holeNode(v: unknown, hole: Hole, ctx: RenderCtx | undefined, key: string | number, host: CompileHost, slotted: boolean): ReactNode {
  const R = getReact();
  if (typeof v === "string" || typeof v === "number") return R.createElement("span", { key, className: "sc-interp" }, String(v));
  if (v === undefined) {
    const { shown } = hole;
    if (isStreaming(ctx)) return R.createElement("span", { key, className: "sc-interp sc-missing" }, shown);
    if (editorOn()) return R.createElement("span", { key, className: "sc-interp sc-unresolved" }, `{{ ${shown} }}`);
    warnOnce(ctx, `{{ ${shown} }} never resolved — rendered as empty`);
    return null;
  }
  if (isNodes(R, v)) return foreign(host, chainHere(ctx, slotted), key, v as ReactNode);
  if (v === null || v === true || v === false) return null;
  return R.createElement("span", { key, className: "sc-interp" }, String(v));
}

function compileText(text: string, host: CompileHost, slotted: boolean): Builder | null {
  if (!text.includes("{{")) {
    if (/^[\t\n\f\r]*$/.test(text)) return null;
    return () => text;
  }
  const pieces = splitHoles(text).map((p): string | Hole =>
    "lit" in p ? p.lit : { get: compileExpr(p.expr), shown: p.expr.trim() },
  );
  const only = pieces.length === 1 ? pieces[0] : null;
  // A text that is one hole with a plain value renders its span under the text's key, without a
  // fragment for one node. Elements keep the fragment, so that slotted components keep their
  // state when a streamed text grows around the hole.
  if (only && typeof only !== "string") {
    return (scope, ctx, key) => {
      const v = only.get(scope);
      const R = getReact();
      if (isNodes(R, v)) return R.createElement(R.Fragment, { key }, [holeNode(v, only, ctx, 0, host, slotted)]);
      return holeNode(v, only, ctx, key, host, slotted);
    };
  }
  return (scope, ctx, key) => {
    const R = getReact();
    const nodes = new Array<ReactNode>(pieces.length);
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      nodes[i] = typeof p === "string" ? p : holeNode(p.get(scope), p, ctx, i, host, slotted);
    }
    return R.createElement(R.Fragment, { key }, nodes);
  };
}

function realTag(el: Element): string {
  const tag = el.localName;
  return tag.startsWith(RAW_PREFIX) ? tag.slice(RAW_PREFIX.length) : tag;
}

/** How a plain element's prop value is adjusted at render, decided once from its name. */
const enum PropKind {
  Plain,
  Style,
  Value,
  Checked,
  Handler,
  Children,
}

function propKind(name: string): PropKind {
  if (name === "style") return PropKind.Style;
  if (name === "value") return PropKind.Value;
  if (name === "checked") return PropKind.Checked;
  if (name === "children") return PropKind.Children;
  return /^on[A-Z]/.test(name) ? PropKind.Handler : PropKind.Plain;
}

function compilePlain(el: Element, host: CompileHost, slotted: boolean): Builder {
  const collected = collectProps(el, host, false);
  const props = collected.props.map(([name, get]) => ({ name, get, kind: propKind(name) }));
  const { pseudoClasses } = collected;
  const tag = realTag(el);
  const tplId = el.getAttribute(TPL_ATTR);
  const children = walkChildren(el, host, slotted);
  return (scope, ctx, key) => {
    const p: Record<string, unknown> = { key, "data-dc-tpl": tplId };
    for (let i = 0; i < props.length; i++) {
      const { name, get, kind } = props[i];
      let v = get(scope);
      if (kind === PropKind.Style && typeof v === "string") v = cssToObj(v);
      else if (kind === PropKind.Value && v === undefined) v = "";
      else if (kind === PropKind.Checked && v === undefined) v = false;
      else if (kind === PropKind.Handler && typeof v !== "function") {
        // React throws when a non-function handler's event fires; drop it instead.
        if (v !== undefined && v !== null) warnOnce(ctx, `${name} is not a function (${typeof v}) — handler dropped`);
        continue;
      } else if (kind === PropKind.Children && isNodes(getReact(), v)) {
        v = foreign(host, chainHere(ctx, slotted), 0, v as ReactNode);
      }
      p[name] = v;
    }
    if (pseudoClasses.length) {
      p.className = [p.className, ...pseudoClasses].filter((c) => c !== undefined && c !== null && c !== "").join(" ");
    }
    const R = getReact();
    if (children.length === 0) return R.createElement(tag, p);
    // A lone child goes in as it is: the same element for React, and a lone text becomes the
    // element's text content without a text node of its own.
    if (children.length === 1) return R.createElement(tag, p, children[0](scope, ctx, 0));
    return R.createElement(tag, p, runAll(children, scope, ctx));
  };
}

function compileFor(el: Element, host: CompileHost, slotted: boolean): Builder {
  const rawList = el.getAttribute("list") ?? "";
  const list = compileAttr(rawList);
  const as = el.getAttribute("as") || "item";
  const count = Number.parseInt(el.getAttribute("hint-placeholder-count") ?? "", 10);
  const children = walkChildren(el, host, slotted);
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
    // One list for all rows, each node keyed by its row and its place in the row: the same
    // identity as a fragment per row would give, without a fragment per row.
    const nodes = new Array<ReactNode>(items.length * children.length);
    let n = 0;
    for (let i = 0; i < items.length; i++) {
      // The row scope inherits the enclosing one, so rows cost no copy of a large scope.
      const rowScope = Object.create(scope) as Scope;
      rowScope[as] = items[i];
      rowScope.$index = i;
      for (let j = 0; j < children.length; j++) nodes[n++] = children[j](rowScope, ctx, `${i}.${j}`);
    }
    return R.createElement(R.Fragment, { key }, nodes);
  };
}

function compileIf(el: Element, host: CompileHost, slotted: boolean): Builder {
  const value = compileAttr(el.getAttribute("value") ?? "");
  const hint = el.getAttribute("hint-placeholder-val");
  const fallback = hint === null ? null : compileAttr(hint);
  const children = walkChildren(el, host, slotted);
  return (scope, ctx, key) => {
    let v = value(scope);
    if (v === undefined && fallback && isStreaming(ctx)) v = fallback(scope);
    // A fragment even for one node: a streamed template that grows a sibling there then keeps
    // the node, and the components under it keep their state.
    return v ? getReact().createElement(getReact().Fragment, { key }, runAll(children, scope, ctx)) : null;
  };
}

function takeStyle(el: Element): Getter | null {
  const style = el.getAttribute("style");
  el.removeAttribute("style");
  return style === null ? null : compileAttr(style);
}

function compileDcImport(el: Element, host: CompileHost, slotted: boolean): Builder {
  const name = el.getAttribute("name") || el.getAttribute("component") || "";
  el.removeAttribute("name");
  el.removeAttribute("component");
  const style = takeStyle(el);
  const { props, hintSize } = collectProps(el, host, true);
  const tplId = el.getAttribute(TPL_ATTR);
  const children = walkChildren(el, host, true);
  let type: ReturnType<CompileHost["component"]> | undefined;
  return (scope, ctx, key) => {
    // Unset internal props are left out rather than passed as empty: the host reads a missing
    // one as none, and every prop is copied once more by React for each element.
    const p: Record<string, unknown> = { key, __tplId: tplId };
    if (hintSize !== null) p.__hintSize = hintSize;
    const hostStyle = style ? hostPositionStyle(style(scope)) : undefined;
    if (hostStyle) p.__hostStyle = hostStyle;
    for (let i = 0; i < props.length; i++) p[props[i][0]] = props[i][1](scope);
    // Rendered in this template's own output, its nearest design component is this one, so it is
    // told its chain directly; in another component's children it learns it where it renders.
    const above = chainHere(ctx, slotted);
    if (above) p.__above = above;
    if (children.length) p.children = runAll(children, scope, ctx);
    // The host gives one type per name for the page's life, so it is asked once.
    type ??= host.component(name);
    return getReact().createElement(type, p);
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

function compileXImport(el: Element, host: CompileHost, slotted: boolean): Builder {
  const globalName = attrGetter(el, "component-from-global-scope");
  const exportName = attrGetter(el, "component", "name");
  const url = el.getAttribute("from") ?? el.getAttribute("src") ?? el.getAttribute("import") ?? "";
  const kind = /\.(jsx|tsx)(?=$|[?#])/i.test(url) ? "jsx" : "js";
  const style = takeStyle(el);
  const { props, hintSize } = collectProps(el, host, true);
  const tplId = el.getAttribute(TPL_ATTR);
  const hasContent = el.children.length > 0 || (el.textContent ?? "").trim() !== "";
  const children = hasContent ? walkChildren(el, host, true) : [];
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
      const p = evalProps(props, scope, X_IMPORT_OWN);
      if (children.length) p.children = runAll(children, scope, ctx);
      // An outside component may render design components (through getDC): they are inside this host.
      const chain = chainHere(ctx, slotted);
      inner =
        chain && host.within
          ? host.within(chain, "component", getReact().createElement(comp, p))
          : getReact().createElement(comp, { key: "component", ...p });
    }
    return getReact().createElement("div", { key, className: "sc-host-x", "data-dc-tpl": tplId, style: wrapperStyle }, inner);
  };
}

function walkNode(node: Node, host: CompileHost, slotted: boolean): Builder | null {
  if (node.nodeType === 3) return compileText(node.nodeValue ?? "", host, slotted);
  if (node.nodeType !== 1) return null;
  const el = node as Element;
  switch (el.localName.toLowerCase()) {
    case "sc-for":
      return compileFor(el, host, slotted);
    case "sc-if":
      return compileIf(el, host, slotted);
    case "x-import":
      return compileXImport(el, host, slotted);
    case "sc-helmet":
      return host.helmet(el);
    case "dc-import":
      return compileDcImport(el, host, slotted);
    default:
      return compilePlain(el, host, slotted);
  }
}

/**
 * Builders of a node's children. `slotted` is set inside the children of a component tag: those
 * nodes are handed to that component and rendered inside it, not in this template's own output.
 */
function walkChildren(parent: Node, host: CompileHost, slotted: boolean): Builder[] {
  const out: Builder[] = [];
  for (const child of Array.from(parent.childNodes)) {
    const b = walkNode(child, host, slotted);
    if (b) out.push(b);
  }
  return out;
}

/**
 * The ancestor chain for what this template renders in its own output, or undefined inside a
 * component tag's children (the receiving component renders those inside itself).
 */
function chainHere(ctx: RenderCtx | undefined, slotted: boolean): readonly string[] | undefined {
  return slotted ? undefined : ctx?.__ancestry;
}

/** Elements made elsewhere, rendered here: design components among them are inside this host. */
function foreign(host: CompileHost, chain: readonly string[] | undefined, key: string | number, nodes: ReactNode): ReactNode {
  if (chain && host.within) return host.within(chain, key, nodes);
  const R = getReact();
  return R.createElement(R.Fragment, { key }, nodes);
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
  const builders = walkChildren(tpl.content, host, false);
  const render = ((vals: Scope | undefined, ctx?: RenderCtx) => runAll(builders, vals ?? {}, ctx)) as RenderFn;
  // Serialised when first asked for: nothing changes the template element after compiling, and
  // most compiled templates (every streamed partial one) are never asked.
  let annotated: string | undefined;
  Object.defineProperty(render, "__annotated", { get: () => (annotated ??= tpl.innerHTML), enumerable: true });
  return render;
}
