// Start-up of the runtime script in a page: hide the raw template, make sure React is there,
// then create the runtime and boot once the document is parsed.
import { createWindowApi } from "./api";
import { REACT_DOM_SRI, REACT_DOM_URL, REACT_SRI, REACT_URL, loadPinnedScript } from "./cdn";
import { BASE_CSS, HIDE_CSS, styleElement } from "./css";
import { createRuntime } from "./runtime";
import { headOf } from "./util";

/** Runs first, before React is known to be there, so the raw template never flashes. */
export function hideRawTemplate(doc: Document): void {
  headOf(doc).appendChild(styleElement(doc, HIDE_CSS));
}

/**
 * Resolves once `React` and `ReactDOM` are on the page. A page that has them fetches nothing;
 * otherwise both are loaded from the CDN, verified by their digests, or not at all.
 */
export function loadReactUmd(win: Window, doc: Document): Promise<void> {
  const g = win as unknown as { React?: unknown; ReactDOM?: unknown };
  if (g.React && g.ReactDOM) return Promise.resolve();
  if (!REACT_SRI || !REACT_DOM_SRI) {
    // Checked before either script is added, so a half-verified pair never runs.
    return loadPinnedScript(doc, !REACT_SRI ? REACT_URL : REACT_DOM_URL, null);
  }
  return Promise.all([
    loadPinnedScript(doc, REACT_URL, REACT_SRI),
    loadPinnedScript(doc, REACT_DOM_URL, REACT_DOM_SRI),
  ]).then(() => undefined);
}

/** Creates the runtime, installs the base sheet and the window API, and boots when parsed. */
export function init(win: Window, doc: Document): void {
  const rt = createRuntime(doc);
  const h = headOf(doc);
  h.insertBefore(styleElement(doc, BASE_CSS), h.firstChild);
  const api = createWindowApi(rt, doc, win);
  Object.assign(win, api);
  if (doc.readyState === "loading") doc.addEventListener("DOMContentLoaded", () => api.__dcBoot(), { once: true });
  else api.__dcBoot();
}

/** The whole start-up; a failure is logged and rethrown, leaving the template hidden. */
export function startRuntime(win: Window, doc: Document): Promise<void> {
  hideRawTemplate(doc);
  return loadReactUmd(win, doc)
    .then(() => init(win, doc))
    .catch((err: unknown) => {
      console.error("[dc] failed to load React or boot:", err);
      throw err;
    });
}
