// `helmet` blocks put their children in the document head. Scripts, links and metas are
// added once per page (a second copy of a script would run twice); other children such as
// style and title follow the template as it changes. Nothing added is ever removed.
import type { Builder } from "./types";
import { headOf } from "./util";

export interface HelmetManager {
  compile(node: Element): Builder;
}

/** `isStreaming(name)` tells whether that component's template is still arriving. */
export function createHelmetManager(doc: Document, isStreaming: (name: string) => boolean): HelmetManager {
  const seenKeys = new Set<string>();
  const live = new Map<string, Element>();
  const head = (): Element => headOf(doc);

  const addScript = (child: Element): void => {
    const key = `SCRIPT|${child.getAttribute("src") || child.textContent || ""}`;
    if (seenKeys.has(key)) return;
    seenKeys.add(key);
    // A script only runs when created by the document; a parsed template copy never would.
    const s = doc.createElement("script");
    for (const a of Array.from(child.attributes)) s.setAttribute(a.name, a.value);
    if (child.textContent) s.text = child.textContent;
    head().appendChild(s);
  };

  const addOnce = (child: Element, tag: string): void => {
    const key = `${tag}|${child.getAttribute("href") || child.getAttribute("src") || child.outerHTML}`;
    if (seenKeys.has(key)) return;
    seenKeys.add(key);
    head().appendChild(doc.importNode(child, true));
  };

  const follow = (child: Element, key: string): void => {
    let el = live.get(key);
    if (!el || el.localName !== child.localName || !el.isConnected) {
      el?.remove();
      el = doc.createElement(child.localName);
      head().appendChild(el);
      live.set(key, el);
    }
    for (const a of Array.from(child.attributes)) {
      if (el.getAttribute(a.name) !== a.value) el.setAttribute(a.name, a.value);
    }
    const text = child.textContent ?? "";
    if (el.textContent !== text) el.textContent = text;
  };

  const compile = (node: Element): Builder => {
    const children = Array.from(node.children);
    const closed = !!(node.nextSibling || node.parentNode?.nextSibling);
    return (_scope, ctx) => {
      const name = ctx?.__name ?? "";
      const streaming = isStreaming(name);
      children.forEach((child, i) => {
        const partial = streaming && !closed && i === children.length - 1;
        const tag = child.localName;
        if (tag === "script") {
          if (!partial) addScript(child);
        } else if (tag === "link" || tag === "meta") {
          if (!partial) addOnce(child, tag.toUpperCase());
        } else {
          follow(child, `${name}|${i}`);
        }
      });
      return null;
    };
  };

  return { compile };
}
