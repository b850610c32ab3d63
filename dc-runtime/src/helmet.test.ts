// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { createHelmetManager } from "./helmet";

function helmetOf(html: string): Element {
  const tpl = document.createElement("template");
  tpl.innerHTML = html;
  return tpl.content.querySelector("sc-helmet") as Element;
}

afterEach(() => document.head.replaceChildren());

const ctx = (name: string) => ({ __name: name, __streamingNow: false });

describe("createHelmetManager", () => {
  it("adds scripts and links once per page, and keeps a style in step with the template", () => {
    const m = createHelmetManager(document, () => false);
    const block = '<sc-helmet><script src="/lib.js"></script><link rel="stylesheet" href="/a.css"><style>p{color:red}</style></sc-helmet><p></p>';
    const a = m.compile(helmetOf(block));
    const b = m.compile(helmetOf(block));
    for (let i = 0; i < 3; i++) expect(a({}, ctx("A"), 0)).toBeNull();
    b({}, ctx("B"), 0);
    expect(document.head.querySelectorAll('script[src="/lib.js"]')).toHaveLength(1);
    expect(document.head.querySelectorAll('link[href="/a.css"]')).toHaveLength(1);
    expect(document.head.querySelectorAll("style")).toHaveLength(2); // one per component
    m.compile(helmetOf(block.replace("red", "blue")))({}, ctx("A"), 0);
    expect(Array.from(document.head.querySelectorAll("style"), (s) => s.textContent)).toEqual(["p{color:blue}", "p{color:red}"]);
  });

  it("holds back the last child of an open block while the template streams", () => {
    let streaming = true;
    const m = createHelmetManager(document, () => streaming);
    const open = m.compile(helmetOf('<sc-helmet><style>a{}</style><script src="/half.js"></script>'));
    open({}, ctx("S"), 0);
    expect(document.head.querySelector("script")).toBeNull();
    expect(document.head.querySelector("style")?.textContent).toBe("a{}");
    streaming = false;
    open({}, ctx("S"), 0);
    expect(document.head.querySelector("script")?.getAttribute("src")).toBe("/half.js");
  });
});
