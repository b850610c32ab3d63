import { describe, expect, it } from "vitest";
import { buildHelpList, HELP_DOCS, HELP_SOURCES, helpDocFor, helpLinkAction, wikilinkSlug } from "./helpDocs";

const doc = (fm: string, body = "# x\n") => `---\n${fm}\n---\n${body}`;

describe("help list", () => {
  it("ships 24 documents in order, fractional orders in between", () => {
    expect(Object.keys(HELP_SOURCES)).toContain("/content/help/getting-started.md");
    const titles = HELP_DOCS.map((d) => d.title);
    expect(titles).toHaveLength(24);
    expect(titles[0]).toBe("Getting started");
    expect(titles.slice(7, 10)).toEqual(["The prompt board", "Design packs", "AI integrations"]);
    expect(titles.at(-1)).toBe("Syncing docs to connected folders");
    for (const d of HELP_DOCS) {
      expect(d.summary).not.toBe("");
      expect(d.body.trimStart().startsWith(`# ${d.title}\n`)).toBe(true);
    }
  });

  it("defaults a missing or mistyped field and sorts ties by title", () => {
    const list = buildHelpList({
      "/content/help/zeta.md": doc("title: Zeta\norder: 2"),
      "/content/help/alpha.md": doc("title: Alpha\norder: 2\nsummary: First"),
      "/content/help/loose.md": "# no frontmatter\n",
      "/content/help/odd.md": doc("title: 5\norder: soon\nsummary: 7"),
    });
    expect(list.map((d) => [d.slug, d.title, d.order, d.summary])).toEqual([
      ["alpha", "Alpha", 2, "First"],
      ["zeta", "Zeta", 2, ""],
      ["loose", "loose", 999, ""],
      ["odd", "odd", 999, ""],
    ]);
    expect(list[2].body).toBe("# no frontmatter\n");
  });

  it.each([
    [null, "getting-started"],
    ["nope", "getting-started"],
    ["templates", "templates"],
  ])("slug %j shows %s", (slug, shown) => {
    expect(helpDocFor(HELP_DOCS, slug)?.slug).toBe(shown);
  });
});

describe("links", () => {
  it.each([
    ["./version-history.md", { kind: "doc", slug: "version-history" }],
    ["version-history", { kind: "doc", slug: "version-history" }],
    ["version-history.MD", { kind: "doc", slug: "version-history" }],
    ["Version-History", { kind: "none" }],
    ["version-history#viewing-a-diff", { kind: "none" }],
    ["#saving", { kind: "none" }],
    ["../outside.md", { kind: "none" }],
    ["HTTPS://example.org/", { kind: "external" }],
    ["mailto:me@example.org", { kind: "external" }],
    ["javascript:alert(1)", { kind: "none" }],
    ["file:///etc/passwd", { kind: "none" }],
  ])("%s → %j", (href, action) => {
    expect(helpLinkAction(href, HELP_DOCS)).toEqual(action);
  });

  it.each([
    ["Keyboard  Shortcuts", "keyboard-shortcuts"],
    ["Privacy\tand your\ndata", "privacy-and-your-data"],
  ])("wikilink %j → %s", (target, slug) => {
    expect(wikilinkSlug(target)).toBe(slug);
  });
});
