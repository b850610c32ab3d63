import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../../../documents";
import { paletteCommands, type CommandActions } from "./commands";
import { pick, seededRng } from "../../../documents/testing/genWorkspace";
import { fileRows, FILE_ROWS, fuzzyMatch, paletteGroups, splitFileName, type SearchHitLike } from "./paletteRows";

const noop = () => undefined;
const actions = new Proxy({}, { get: () => noop }) as CommandActions;
const titles = (branch: string | null) => paletteCommands(actions, branch).map((c) => c.title);

describe("fuzzyMatch", () => {
  it.each([
    ["gtd", "Go to Documents", true],
    ["gtd", "Go to Doc health", true],
    ["hg", "Go to Home", false],
    ["GTD", "go to documents", true],
    ["", "anything", true],
    ["oo", "Go to", true],
    ["ooo", "Go to", false],
  ])("%j in %j is %s", (query, text, expected) => {
    expect(fuzzyMatch(query, text)).toBe(expected);
  });

  it("the command rows keep list order and drop what does not match", () => {
    const ids = paletteCommands(actions, null).filter((c) => fuzzyMatch("gtd", c.title)).map((c) => c.id);
    expect(ids).toEqual(["go-roadmap", "go-ideas", "go-documents", "go-design", "go-today", "go-dochealth", "flow"]);
    expect(paletteCommands(actions, null).filter((c) => fuzzyMatch("hg", c.title)).map((c) => c.id)).not.toContain("go-home");
  });
});

describe("palette rows", () => {
  const docs: Doc[] = Array.from({ length: 20 }, (_, i) =>
    buildDoc({ path: `/w/notes/n${i}.md`, relpath: `notes/n${i}.md`, raw: `# Note ${i}` }),
  );
  const hitsFor = (relpaths: string[]) => (): SearchHitLike[] =>
    relpaths.map((r) => ({ doc: buildDoc({ path: "/w/" + r, relpath: r, raw: "x" }), snippet: "…" }));

  it.each([
    ["", 8, 0],
    ["n", 12, 0],
    ["n1", 11, 6],
  ])("query %j: %i file rows and %i hits", (query, files, hits) => {
    const extra = ["a.md", "b.md", "c.md", "d.md", "e.md", "f.md", "g.md", "notes/n1.md"];
    const groups = paletteGroups(query, [], docs, hitsFor(["notes/n1.md", ...extra]));
    expect(groups.files).toHaveLength(files);
    expect(groups.hits).toHaveLength(hits);
    expect(groups.hits.every((r) => r.kind === "hit" && r.hit.doc.relpath !== "notes/n1.md")).toBe(true);
  });

  // One character of a script written in words of a character or two is a search word; one
  // Latin or Cyrillic letter is not, nor a digit or a mark.
  it.each([
    ["设", true], ["設", true], ["\u{20000}", true], ["の", true], ["カ", true], ["한", true], ["ก", true], ["ក", true], ["ລ", true], ["က", true],
    ["a", false], ["я", false], ["1", false], ["。", false], ["·", false],
  ])("one character %j asks the search: %s", (query, asks) => {
    expect(paletteGroups(query, [], docs, hitsFor(["a.md"])).hits).toHaveLength(asks ? 1 : 0);
  });

  it.each([
    ["name", "zeta", ["x/zeta.md"]],
    ["relpath", "arch/", ["arch/b.md"]],
    ["title", "Ωmega", ["y/c.md"]],
    ["any case", "ZETA", ["x/zeta.md"]],
  ])("a file row matches by its %s", (_field, query, relpaths) => {
    const few = [
      buildDoc({ path: "/w/x/zeta.md", relpath: "x/zeta.md", raw: "# A" }),
      buildDoc({ path: "/w/arch/b.md", relpath: "arch/b.md", raw: "# B" }),
      buildDoc({ path: "/w/y/c.md", relpath: "y/c.md", raw: "---\ntitle: ΩMEGA\n---\n" }),
    ];
    expect(paletteGroups(query, [], few, () => []).files.map((r) => r.kind === "file" && r.doc.relpath)).toEqual(relpaths);
  });

  it("the empty query lists every command, and a branch adds the commit command last", () => {
    expect(paletteGroups("  ", paletteCommands(actions, null), [], () => []).commands).toHaveLength(27);
    expect(titles("main").at(-1)).toBe("Commit changes…");
    expect(titles(null)).not.toContain("Commit changes…");
  });

  it("a query matching nothing gives no rows at all", () => {
    const groups = paletteGroups("zzzq", paletteCommands(actions, null), docs, () => []);
    expect([...groups.commands, ...groups.files, ...groups.hits]).toEqual([]);
  });

  it("file rows while typing, deleting and retyping equal a match over every document", () => {
    const rng = seededRng(5);
    // Sigma lower-cases by what follows it: "ΑΣ" and "ΑΣΑ" give different first letters' cases.
    const letters = ["a", "A", "b", "Σ", "σ", "ς", "/", ".", "İ", "i", "😀"];
    const word = (n: number) => Array.from({ length: n }, () => pick(rng, letters)).join("");
    for (let list = 0; list < 20; list++) {
      const many = Array.from({ length: 60 + Math.floor(rng() * 60) }, (_, k) => {
        const relpath = `${word(2)}/${word(1 + Math.floor(rng() * 4))}${k}.md`;
        const title = rng() < 0.5 ? word(4) : "";
        return buildDoc({ path: "/w/" + relpath, relpath, raw: title ? `---\ntitle: ${title}\n---\n` : "" });
      });
      const plain = (query: string) =>
        many.filter((d) => [d.name, d.relpath, d.title].some((t) => fuzzyMatch(query, t))).slice(0, FILE_ROWS).map((d) => d.relpath);
      let query = "";
      for (let key = 0; key < 30; key++) {
        query = rng() < 0.7 ? query + pick(rng, letters) : query.slice(0, Math.max(0, query.length - 1 - Math.floor(rng() * 2)));
        const got = fileRows(query, many).map((r) => r.kind === "file" && r.doc.relpath);
        expect(got, JSON.stringify(query)).toEqual(query === "" ? many.slice(0, 8).map((d) => d.relpath) : plain(query));
      }
    }
  });

  it.each([
    ["plan.md", "plan", ".md"],
    ["Guide.MARKDOWN", "Guide", ".MARKDOWN"],
    ["a.b.mdx", "a.b", ".mdx"],
  ])("splits %j into %j and %j", (name, base, ext) => {
    expect(splitFileName(name)).toEqual({ base, ext });
  });
});
