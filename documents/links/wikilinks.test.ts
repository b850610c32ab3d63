import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { pick, seededRng } from "../testing/genWorkspace";
import { resolveDocLink, resolveWikilink } from "./linkIndex";
import {
  extractWikilinks,
  isExternalHref,
  normalizeLinkTarget,
  resolveDocLinkPlain,
  resolveRelativePath,
  resolveWikilinkPlain,
  targetKeys,
  wikilinkHref,
  wikilinkTargetFromHref,
} from "./wikilinks";

function doc(relpath: string, title?: string): Doc {
  const raw = title === undefined ? "body\n" : `---\ntitle: ${title}\n---\nbody\n`;
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

// Every resolution case runs against the plain scan and the map-backed form.
const resolvers = [
  ["plain", resolveWikilinkPlain, resolveDocLinkPlain],
  ["indexed", resolveWikilink, resolveDocLink],
] as const;

describe("wikilink text", () => {
  it("extracts trimmed targets in order and keeps pipes and hashes", () => {
    expect(extractWikilinks("a [[ One ]] b [[two|alias]] [[x#h]] [[]] [[bad] ]")).toEqual(["One", "two|alias", "x#h"]);
  });

  it.each([
    ["Plan.MD", "plan"],
    ["docs/Notes.markdown", "docs/notes"],
    ["a.mdx", "a"],
    ["a.md ", "a.md"],
    ["  Spaced  ", "spaced"],
  ])("normalizeLinkTarget(%j) = %j", (input, key) => {
    expect(normalizeLinkTarget(input)).toBe(key);
  });

  it("normalizes as the case-blind ending pattern would, letters that fold oddly included", () => {
    const byPattern = (text: string) => text.toLowerCase().replace(/\.(md|markdown|mdx)$/i, "").trim();
    const pieces = [".", "m", "M", "d", "D", "x", "X", "markdown", "MARKDOWN", "ſ", "\u212a", "İ", "ß", " ", "\t", "a", "/"];
    const rng = seededRng(5);
    for (let run = 0; run < 3000; run++) {
      let text = "";
      for (let i = run % 9; i > 0; i--) text += pick(rng, pieces);
      expect(normalizeLinkTarget(text), JSON.stringify(text)).toBe(byPattern(text));
    }
  });
});

describe.each(resolvers)("resolution (%s)", (_label, resolveWikilinkFn, resolveDocLinkFn) => {
  const plan = doc("docs/plan.md");

  it("lets an earlier document's title beat a later exact path", () => {
    const docs = [doc("a.md", "Plan"), doc("plan.md")];
    expect(resolveWikilinkFn("plan", docs)?.relpath).toBe("a.md");
    // The title test compares the whole target, extension included.
    expect(resolveWikilinkFn("plan.md", docs)?.relpath).toBe("plan.md");
  });

  it.each(["docs/Plan.MD", "docs/plan", "plan.md", "Plan", "other/plan", " plan "])("reaches docs/plan.md from %j", (target) => {
    expect(resolveWikilinkFn(target, [doc("readme.md"), plan])).toBe(plan);
  });

  it.each(["plan|alias", "plan#part", "nothing", ""])("finds nothing for %j", (target) => {
    expect(resolveWikilinkFn(target, [plan])).toBeNull();
  });

  it.each([
    ["../x.md?v=2#top", "a/b/c.md", ["a/x.md"], "a/x.md"],
    ["../../../x.md", "c.md", ["x.md"], "x.md"],
    ["/a/x.md", "deep/er/c.md", ["a/x.md"], "a/x.md"],
    // A missed exact path still reaches the first document with the same file name.
    ["x.md", "elsewhere/c.md", ["a/x.md", "b/x.md"], "a/x.md"],
    // An earlier document with the same file name wins over the exact path.
    ["./x.md", "a/b/c.md", ["x.md", "a/b/x.md"], "x.md"],
  ])("resolves the markdown link %j from %s among %j to %s", (href, from, relpaths, expected) => {
    expect(resolveDocLinkFn(href, from, relpaths.map((r) => doc(r)))?.relpath).toBe(expected);
  });

  it.each(["#anchor", "?only=query", "https://example.org/x.md", "mailto:me@example.org", "C:/docs/x.md", "c:\\x.md", "  "])(
    "gives no document for %j",
    (href) => {
      expect(resolveDocLinkFn(href, "a/b.md", [doc("x.md"), doc("docs/x.md")])).toBeNull();
    },
  );

  it("does not percent-decode a markdown link", () => {
    expect(resolveDocLinkFn("my%20doc.md", "", [doc("my doc.md")])).toBeNull();
  });
});

describe("link paths", () => {
  it.each([
    ["", true],
    ["#top", true],
    ["HTTP://x", true],
    ["mailto:a@b", true],
    ["C:\\x.md", true],
    ["vscode+web.x-y:foo", true],
    ["x.md", false],
    ["../x.md", false],
    ["/x.md", false],
    ["1x:y", false],
  ])("isExternalHref(%j) = %s", (href, external) => {
    expect(isExternalHref(href)).toBe(external);
  });

  it.each([
    ["../../../x.md", "c.md", "x.md"],
    ["..//./x.md", "a/b/c.md", "a/x.md"],
    ["/x/y.md", "a/b.md", "x/y.md"],
    ["y.md", "top.md", "y.md"],
  ])("resolveRelativePath(%j, %j) = %j", (path, from, expected) => {
    expect(resolveRelativePath(path, from)).toBe(expected);
  });

  it("round-trips wikilink addresses and survives a hand-written broken escape", () => {
    expect(wikilinkTargetFromHref(wikilinkHref("a b/ü?#"))).toBe("a b/ü?#");
    expect(wikilinkTargetFromHref("#wikilink:%E0%A4%A")).toBe("%E0%A4%A");
    expect(wikilinkTargetFromHref("#other")).toBeNull();
    expect(wikilinkTargetFromHref(wikilinkHref("cut \uD83D emoji"))).toBe("cut \uFFFD emoji");
  });
});

describe("target keys", () => {
  it("equal the keys worked out one by one, in every script and case", () => {
    const byParts = (t: string) => ({
      whole: normalizeLinkTarget(t),
      base: normalizeLinkTarget(t.slice(t.lastIndexOf("/") + 1)),
      title: t.trim().toLowerCase(),
    });
    const targets = [
      "Plan",
      " Plan.MD ",
      "notes/Plan.md",
      "ΟΔΟΣ",
      " ΟΔΟΣ ",
      "ΟΔΟΣ/ΣΟΦΙΑ",
      "İstanbul.md",
      "dir/İSTANBUL",
      "Straße \u00A0",
      "a.markdown",
      "x.mdx/",
      "/",
      "",
      "  ",
      "数据/データ.md",
    ];
    for (const t of targets) expect(targetKeys(t), JSON.stringify(t)).toEqual(byParts(t));
  });
});
