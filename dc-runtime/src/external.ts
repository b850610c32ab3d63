// Components that come from script modules named by `x-import`, or from the page's globals
// and custom elements, waiting for a global that page scripts have not defined yet.
import type { ComponentType } from "react";
import { BABEL_SRI, BABEL_URL, loadPinnedScript } from "./cdn";
import { getReact } from "./react";
import type { ModuleKind } from "./types";
import { messageOf } from "./util";

export const GLOBAL_POLL_INTERVAL_MS = 50;
export const GLOBAL_POLL_TIMEOUT_MS = 30000;
export { BABEL_URL };

type AnyComponent = ComponentType<Record<string, unknown>>;
type Bag = Record<string, unknown>;

interface ModuleRecord {
  mod: Bag;
  globals: Bag;
  error?: string;
}

interface BabelApi {
  transform(code: string, opts: { filename: string; presets: string[] }): { code?: string | null };
}

export interface ExternalModules {
  load(kind: ModuleKind, url: string): void;
  resolve(url: string, name: string): AnyComponent | null;
  resolveGlobal(url: string, name: string): AnyComponent | string | null;
  getError(url: string, name: string): string | null;
}

const page = (): Bag => globalThis as unknown as Bag;

function isCustomElementName(name: string): boolean {
  return name.includes("-") && !name.includes(".");
}

function isRegistered(name: string): boolean {
  return typeof customElements !== "undefined" && !!customElements.get(name);
}

function isElementClass(v: unknown): boolean {
  if (typeof HTMLElement === "undefined" || typeof v !== "function") return false;
  const proto = (v as { prototype?: unknown }).prototype;
  return proto instanceof HTMLElement;
}

function isRenderable(v: unknown): boolean {
  if (typeof v === "function") return !isElementClass(v);
  return typeof v === "object" && v !== null && typeof (v as { $$typeof?: unknown }).$$typeof === "symbol";
}

/** `Lib.Widget` looked up member by member from the page's global object. */
function dottedLookup(name: string): unknown {
  let cur: unknown = page();
  for (const part of name.split(".")) {
    if (cur === undefined || cur === null) return undefined;
    cur = (cur as Bag)[part];
  }
  return cur;
}

/** `onResolved` runs after every load, failed load and found global. */
export function createExternalModules(onResolved: () => void): ExternalModules {
  const cache = new Map<string, ModuleRecord | null>();
  const missing = new Map<string, string>();
  const polling = new Set<string>();
  let babel: Promise<BabelApi> | null = null;

  const ensureBabel = (): Promise<BabelApi> => {
    const have = page().Babel as BabelApi | undefined;
    if (have) return Promise.resolve(have);
    babel ??= loadPinnedScript(document, BABEL_URL, BABEL_SRI).then(() => {
      const loaded = page().Babel as BabelApi | undefined;
      if (!loaded) throw new Error(`${BABEL_URL} did not define Babel`);
      return loaded;
    });
    return babel;
  };

  const run = async (kind: ModuleKind, url: string): Promise<ModuleRecord> => {
    const compiler = kind === "jsx" ? await ensureBabel() : null;
    const res = await fetch(url);
    if (!res.ok) throw new Error(`HTTP ${res.status}`);
    let code = await res.text();
    if (compiler) code = compiler.transform(code, { filename: url, presets: ["react", "typescript"] }).code ?? "";
    const before = new Set(Object.getOwnPropertyNames(globalThis));
    const module = { exports: {} as unknown };
    // Module code is the design's own, run like its page scripts inside the sandboxed frame.
    const body = new Function("React", "module", "exports", "require", code);
    body(getReact(), module, module.exports, () => ({}));
    const globals: Bag = {};
    for (const n of Object.getOwnPropertyNames(globalThis)) {
      const v = page()[n];
      if (!before.has(n) && typeof v === "function") globals[n] = v;
    }
    const mod = module.exports && typeof module.exports === "object" ? (module.exports as Bag) : {};
    return { mod, globals };
  };

  const load = (kind: ModuleKind, url: string): void => {
    if (cache.has(url)) return;
    cache.set(url, null);
    console.info("[dc-runtime] x-import: loading", url, `(${kind})`);
    run(kind, url).then(
      (rec) => {
        cache.set(url, rec);
        console.info("[dc-runtime] x-import: loaded", url, "— exports:", Object.keys(rec.mod), "window globals:", Object.keys(rec.globals));
        onResolved();
      },
      (err: unknown) => {
        cache.set(url, { mod: {}, globals: {}, error: `failed to load: ${messageOf(err)}` });
        console.error("[dc-runtime] x-import: FAILED to load", url, `(${kind})`, err);
        onResolved();
      },
    );
  };

  const resolve = (url: string, name: string): AnyComponent | null => {
    const rec = cache.get(url);
    if (!rec) return null;
    const cand = rec.mod[name] || rec.globals[name] || page()[name] || rec.mod.default;
    if (typeof cand === "function") return cand as AnyComponent;
    const key = `${url}\u0000${name}`;
    if (!missing.has(key)) {
      const names = Object.keys(rec.mod);
      missing.set(key, rec.error ?? `no export named "${name}" (has: ${names.join(", ")})`);
      console.error(
        "[dc-runtime] x-import: module", url, "loaded but has no component named", JSON.stringify(name),
        "— available exports:", names, "window globals:", Object.keys(rec.globals),
        `. The module must \`module.exports = {${name}}\` or set \`window.${name}\`.`,
      );
    }
    return null;
  };

  const found = (name: string): boolean =>
    isCustomElementName(name) ? isRegistered(name) : isRenderable(dottedLookup(name));

  const waitFor = (name: string): void => {
    if (polling.has(name)) return;
    polling.add(name);
    const start = Date.now();
    const timer = setInterval(() => {
      if (found(name)) {
        clearInterval(timer);
        polling.delete(name);
        onResolved();
      } else if (Date.now() - start >= GLOBAL_POLL_TIMEOUT_MS) {
        // Left in the set, so the name is not waited for again during the page's life.
        clearInterval(timer);
        console.warn("[dc-runtime] x-import: global", JSON.stringify(name), `never appeared on window after ${GLOBAL_POLL_TIMEOUT_MS}ms`);
      }
    }, GLOBAL_POLL_INTERVAL_MS);
  };

  const resolveGlobal = (url: string, name: string): AnyComponent | string | null => {
    if (!url) {
      if (isCustomElementName(name)) {
        if (isRegistered(name)) return name;
      } else {
        const v = dottedLookup(name);
        if (isRenderable(v)) return v as AnyComponent;
      }
      waitFor(name);
      return null;
    }
    const rec = cache.get(url);
    if (!rec) return null;
    if (isCustomElementName(name) && isRegistered(name)) return name;
    const cand = name in rec.globals ? rec.globals[name] : dottedLookup(name);
    if (isRenderable(cand)) return cand as AnyComponent;
    if (name.includes(".")) return null;
    const key = `${url}\u0000global\u0000${name}`;
    if (!missing.has(key) && isCustomElementName(name)) {
      const text = `loaded but no custom element ${JSON.stringify(name)} is registered and window.${name} is not a function — rendering <${name}> as an unknown element.`;
      missing.set(key, text);
      console.warn("[dc-runtime] x-import:", url, text);
    }
    return name;
  };

  const getError = (url: string, name: string): string | null =>
    cache.get(url)?.error ?? missing.get(`${url}\u0000${name}`) ?? null;

  return { load, resolve, resolveGlobal, getError };
}
