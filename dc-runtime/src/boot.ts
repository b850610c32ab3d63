// Booting a page: its `x-dc` element becomes the mounted root component.
import { FULL_PAGE_CSS, styleElement } from "./css";
import { dcNameFromPath, parseDcDocument, parseDcText } from "./parse";
import { getReact, getReactDOM } from "./react";
import type { Runtime } from "./runtime";
import { decodePath, headOf } from "./util";

/** The root's name: the page's file name, or the base address's when the page is no `.dc.html`. */
export function rootNameForDocument(doc: Document): string {
  let path = doc.location?.pathname ?? "";
  if (!/\.dc\.html?$/i.test(decodePath(path))) {
    try {
      path = new URL(doc.baseURI).pathname;
    } catch {
      // keep the page's own path
    }
  }
  return dcNameFromPath(path);
}

/** Re-reads the page's own source: unlike the parsed markup it keeps camelCase and tables as written. */
async function rereadOwnSource(rt: Runtime, doc: Document, name: string): Promise<void> {
  try {
    const res = await fetch(doc.location.href);
    if (!res.ok) return;
    const parsed = parseDcText(await res.text());
    if (parsed?.template) rt.updateHtml(name, parsed.template);
  } catch {
    // the template read from the parsed document stays
  }
}

/** Mounts the page's root component; returns its name, or null when the page has no `x-dc`. */
export function boot(rt: Runtime, doc: Document): string | null {
  const parsed = parseDcDocument(doc);
  const xdc = doc.querySelector("x-dc");
  if (!parsed || !xdc) return null;
  const R = getReact();
  const name = rootNameForDocument(doc);
  rt.markFetched(name);
  rt.adoptParsed(name, parsed);
  void rereadOwnSource(rt, doc, name);
  const mount = doc.createElement("div");
  mount.id = "dc-root";
  xdc.replaceWith(mount);
  if (!parsed.preview) headOf(doc).appendChild(styleElement(doc, FULL_PAGE_CSS));

  const entry = rt.registry.get(name);
  const RootWrapper = (): ReturnType<typeof R.createElement> => {
    const [, rerender] = R.useReducer((n: number) => n + 1, 0);
    const renderedVer = entry.ver;
    // Subscribed in the commit itself, and a bump that came after this render (a logic's
    // componentDidMount, or a host page reacting to the first commit) renders again at once:
    // otherwise those props would sit unrendered until some later change.
    R.useLayoutEffect(() => {
      const sub = (): void => rerender();
      entry.subs.add(sub);
      if (entry.ver !== renderedVer) rerender();
      return () => {
        entry.subs.delete(sub);
      };
    }, []);
    return R.createElement(rt.getDC(name), entry.propOverrides ? { ...entry.propOverrides } : null);
  };
  const RD = getReactDOM();
  const root = R.createElement(RootWrapper);
  if (RD.createRoot) RD.createRoot(mount).render(root);
  else RD.render(root, mount);
  return name;
}
