// Inline styles cannot express :hover or ::before, so `style-hover="…"` attributes become
// generated classes with one rule each in a sheet of their own.

import { headOf } from "./util";

const PSEUDO_ELEMENTS = new Set(["before", "after"]);

/** Returns pseudoClass(pseudo, css) → class name; equal pairs share one class. */
export function createPseudoSheet(doc: Document): (pseudo: string, css: string) => string {
  const classes = new Map<string, string>();
  let counter = 0;
  let sheet: CSSStyleSheet | null = null;
  const getSheet = (): CSSStyleSheet => {
    if (sheet) return sheet;
    const el = doc.createElement("style");
    headOf(doc).appendChild(el);
    if (!el.sheet) throw new Error("dc-runtime: the pseudo-class style sheet could not be created");
    sheet = el.sheet;
    return sheet;
  };
  return (pseudo, css) => {
    const pair = `${pseudo}|${css}`;
    const known = classes.get(pair);
    if (known) return known;
    const cls = `scp${(counter++).toString(36)}`;
    const selector = `.${cls}${PSEUDO_ELEMENTS.has(pseudo) ? "::" : ":"}${pseudo}`;
    const s = getSheet();
    s.insertRule(`${selector}{${css}}`, s.cssRules.length);
    classes.set(pair, cls);
    return cls;
  };
}
