// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { loadShellParts } from "../workspace/parts";
import { ServicesProvider, type Services } from "../../stores/services";
import { useHelpStore } from "../../stores";
import { keyCapPattern, keyLabel } from "../../shell/keyNames";
import { parseFrontmatter } from "../../../documents/model/frontmatter";
import { buildHelpList, HELP_DOCS, HELP_PATH_PREFIX, HELP_SOURCES, type HelpDoc } from "./helpDocs";
import { HelpViewer } from "./HelpViewer";

const fixture = buildHelpList({
  "/content/help/start.md":
    "---\ntitle: Start\norder: 1\nsummary: Begin here\n---\n# Start\n\n" +
    "See [next](./next.md), [next again](next), [case](Next), [part](next#x), [web](https://example.org/a), " +
    "[[Next  Page]], [[Nowhere]] and `[[Next page]]`.\n",
  "/content/help/next-page.md": "---\ntitle: Next page\norder: 2\n---\n# Next page\n",
  "/content/help/next.md": "---\ntitle: Next\norder: 3\nsummary: More\n---\n# Next\n\nBody of next.\n",
});

afterEach(() => {
  cleanup();
  act(() => useHelpStore.setState({ open: false, slug: null }));
});

function mount(docs: readonly HelpDoc[] = fixture) {
  const openExternal = vi.fn();
  // The viewer uses only the link opener of the services.
  const services = { openExternal } as unknown as Services;
  render(
    <ServicesProvider services={services}>
      <HelpViewer docs={docs} />
    </ServicesProvider>,
  );
  return { openExternal };
}

const shown = () => screen.getByRole("button", { current: "page" }).textContent;
const link = (name: string) => screen.getByRole("link", { name });

beforeAll(loadShellParts);

describe("HelpViewer", () => {

  it("renders nothing while closed, and Escape then changes nothing", () => {
    mount();
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(useHelpStore.getState()).toMatchObject({ open: false, slug: null });
  });

  it("opens at the first document again after closing on another, via button, scrim and Escape", () => {
    mount(HELP_DOCS);
    const reopen = () => act(() => useHelpStore.getState().show());
    const closers = [
      () => fireEvent.click(screen.getByRole("button", { name: "Close" })),
      () => fireEvent.click(screen.getByRole("dialog").parentElement!),
      () => fireEvent.keyDown(window, { key: "Escape" }),
    ];
    for (const close of closers) {
      reopen();
      expect(shown()).toBe("Getting started");
      fireEvent.click(screen.getByRole("button", { name: "Templates" }));
      expect(shown()).toBe("Templates");
      fireEvent.click(screen.getByRole("heading", { level: 1, name: "Templates" }));
      expect(screen.getByRole("dialog")).toBeTruthy();
      close();
      expect(screen.queryByRole("dialog")).toBeNull();
    }
    expect(screen.queryAllByRole("button")).toHaveLength(0);
  });

  it("shows the summary as the tooltip and highlights the first document for an unknown slug", () => {
    mount();
    act(() => useHelpStore.getState().show("missing"));
    expect(shown()).toBe("Start");
    expect(screen.getByRole("button", { name: "Start" }).getAttribute("data-tip")).toBe("Begin here");
    expect(screen.getByRole("button", { name: "Next page" }).getAttribute("data-tip")).toBeNull();
  });

  it.each([
    ["next", "Next"],
    ["next again", "Next"],
    ["Next Page", "Next page"], // the source has two spaces; the accessible name folds them
  ])("link %j opens %s", (name, title) => {
    mount();
    act(() => useHelpStore.getState().show());
    fireEvent.click(link(name));
    expect(shown()).toBe(title);
  });

  it.each(["case", "part", "Nowhere"])("link %j does nothing", (name) => {
    const { openExternal } = mount();
    act(() => useHelpStore.getState().show());
    fireEvent.click(link(name));
    expect(shown()).toBe("Start");
    expect(openExternal).not.toHaveBeenCalled();
  });

  it("opens web links outside and stays; wikilinks in code stay text", () => {
    const { openExternal } = mount();
    act(() => useHelpStore.getState().show());
    const web = link("web");
    const click = new MouseEvent("click", { bubbles: true, cancelable: true });
    act(() => void web.dispatchEvent(click));
    expect(click.defaultPrevented).toBe(true);
    expect(openExternal).toHaveBeenCalledWith("https://example.org/a");
    expect(shown()).toBe("Start");
    expect(screen.getByText("[[Next page]]").tagName).toBe("CODE");
    expect(link("Nowhere").className).toBe("wikilink");
  });

  it("survives a link opener that throws", () => {
    const { openExternal } = mount();
    openExternal.mockImplementation(() => {
      throw new Error("refused");
    });
    act(() => useHelpStore.getState().show());
    fireEvent.click(link("web"));
    expect(shown()).toBe("Start");
  });

  // Every shortcut a page writes reaches the reader as a key cap in their key names, as the
  // settings' shortcut table draws it: none lost to markdown escapes ("(⌘\)"), none left as ⌘.
  it.each(HELP_DOCS.map((d) => d.slug))("draws every shortcut of %s as a key cap", (slug) => {
    mount(HELP_DOCS);
    act(() => {
      useHelpStore.getState().show();
      useHelpStore.getState().goto(slug);
    });
    const article = document.querySelector(".help-content")!;
    const source = parseFrontmatter(HELP_SOURCES[`${HELP_PATH_PREFIX}${slug}.md`]).body;
    const prose = source.replace(/```[\s\S]*?```/g, "").replace(/`[^`\n]*`/g, "");
    // Written the one way the viewer turns into each reader's names, never spelled out.
    expect(prose).not.toMatch(/\b(?:Ctrl|Cmd|Command|Shift|Alt)\+/);
    const written = [...prose.matchAll(keyCapPattern())].map(([keys]) => keyLabel(keys, "other"));
    const drawn = [...article.querySelectorAll("kbd.kbd")].map((k) => k.textContent);
    expect(drawn).toEqual(written);
    const prosePart = article.cloneNode(true) as Element;
    prosePart.querySelectorAll("code").forEach((c) => c.remove());
    expect(prosePart.textContent).not.toMatch(/[⌘⇧⌥⌃]/);
  });
});
