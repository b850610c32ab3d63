// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { buildDoc } from "../model/doc";
import { MarkdownView } from "./MarkdownView";

afterEach(cleanup);

const docs = [buildDoc({ path: "/ws/notes/plan.md", relpath: "notes/plan.md", raw: "# Plan\n" })];
const links = (c: HTMLElement) => [...c.querySelectorAll("a")].map((a) => [a.textContent, a.getAttribute("href"), a.className]);

describe("MarkdownView", () => {
  it("links wikilinks by their trimmed target, leaves them literal in code, and marks missing ones", () => {
    const { container } = render(<MarkdownView source={"See [[ plan ]] and [[no such]], not `[[code]]`."} docs={docs} onOpenDoc={vi.fn()} />);
    expect(links(container)).toEqual([
      ["plan", "#wikilink:plan", "wikilink"],
      ["no such", "#wikilink:no%20such", "wikilink broken"],
    ]);
    expect(container.querySelector("code")!.textContent).toBe("[[code]]");
  });

  it("resolves the links of a text drawn before against the documents it is drawn with now", () => {
    const source = "See [[plan]] and [p](plan.md).";
    const first = render(<MarkdownView source={source} docs={[]} currentRelpath="notes/index.md" onOpenDoc={vi.fn()} />);
    expect(links(first.container).map(([, , c]) => c)).toEqual(["wikilink broken", "doclink broken"]);
    first.rerender(<MarkdownView source={source} docs={docs} currentRelpath="notes/index.md" onOpenDoc={vi.fn()} />);
    expect(links(first.container).map(([, , c]) => c)).toEqual(["wikilink", "doclink"]);
    first.unmount();
    // A new view of the same text, as a switch to Split mounts, with other documents and handlers.
    const onOpenDoc = vi.fn();
    const again = render(<MarkdownView source={source} docs={[]} currentRelpath="notes/index.md" onOpenDoc={onOpenDoc} />);
    expect(links(again.container).map(([, , c]) => c)).toEqual(["wikilink broken", "doclink broken"]);
    again.rerender(<MarkdownView source={source} docs={docs} currentRelpath="notes/index.md" onOpenDoc={onOpenDoc} />);
    expect(links(again.container).map(([, , c]) => c)).toEqual(["wikilink", "doclink"]);
    fireEvent.click(again.container.querySelector("a")!);
    expect(onOpenDoc).toHaveBeenCalledWith(docs[0]);
  });

  it("hands an unknown wikilink to onOpenWikilink when given, unmarked", () => {
    const onOpenWikilink = vi.fn();
    const { container } = render(<MarkdownView source="[[Getting started]]" onOpenWikilink={onOpenWikilink} />);
    fireEvent.click(container.querySelector("a")!);
    expect(onOpenWikilink).toHaveBeenCalledWith("Getting started");
    expect(container.querySelector("a")!.className).toBe("wikilink");
  });

  it("resolves relative document links, opens others outside, and drops unsafe schemes", () => {
    const onOpenDoc = vi.fn();
    const onOpenExternal = vi.fn();
    const { container } = render(
      <MarkdownView
        source={"[p](plan.md) [gone](x.md) [web](https://example.org) [bad](javascript:alert(1))"}
        docs={docs}
        currentRelpath="notes/index.md"
        onOpenDoc={onOpenDoc}
        onOpenExternal={onOpenExternal}
      />,
    );
    const [p, gone, web, bad] = [...container.querySelectorAll("a")];
    expect([p.className, gone.className]).toEqual(["doclink", "doclink broken"]);
    fireEvent.click(p);
    expect(onOpenDoc).toHaveBeenCalledWith(docs[0]);
    fireEvent.click(web);
    expect(onOpenExternal).toHaveBeenCalledWith("https://example.org");
    expect(web.getAttribute("rel")).toBe("noreferrer");
    expect(bad.getAttribute("href")).toBe("");
  });

  it("shows raw HTML as text and gives headings unique ids", () => {
    const { container } = render(<MarkdownView source={"<img src=x onerror=alert(1)>\n\n# Intro\n\n# Intro\n"} />);
    expect(container.querySelector("img")).toBeNull();
    expect([...container.querySelectorAll("h1")].map((h) => h.id)).toEqual(["intro", "intro-1"]);
  });

  it("lets every text block take its own direction, so Arabic runs right to left beside English; code keeps its own", () => {
    const source = "# دليل\n\nمرحبا بالعالم.\n\nHello.\n\n- عنصر\n\n| أ | b |\n|---|---|\n| ج | d |\n\n```\nconst x = 1;\n```\n";
    const { container } = render(<MarkdownView source={source} />);
    const blocks = [...container.querySelectorAll(".md h1, .md p, .md li, .md td, .md th")];
    expect(blocks.length).toBe(8);
    expect(blocks.filter((b) => b.getAttribute("dir") !== "auto")).toEqual([]);
    expect(container.querySelector("pre")!.hasAttribute("dir")).toBe(false);
  });
});
