import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import type { Product } from "../../planning";
import { productDocFilter } from "../sync/connectedFolders";
import { groupLibrary, libraryLists, productDocsOf, replacedInPlace, sortDocsByName, steadyLists, withMovedDocs, withReplacedDocs } from "./grouping";

const collator = new Intl.Collator(undefined);
const plainSort = <T extends { name: string }>(items: readonly T[]) => [...items].sort((a, b) => collator.compare(a.name, b.name));

// Names the collation orders in ways a plain string compare does not: letter case, accents,
// the same letters composed and decomposed, digits, other scripts, and many repeats.
const NAMES = ["readme", "README", "Readme", "résumé", "resume", "re\u0301sume\u0301", "Zeta", "alpha", "Alpha", "10-b", "9-a", "日本", "Привет", "привет", "ไทย", "", " a", "a "];

function rand(seed: number) {
  return () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32);
}

describe("sortDocsByName", () => {
  it("equals the collation's stable sort, in one batch, a name at a time and after many calls", () => {
    const next = rand(7);
    let id = 0;
    const item = () => ({ name: next() < 0.7 ? NAMES[Math.floor(next() * NAMES.length)] : `n${Math.floor(next() * 5000)}`, id: id++ });
    let list = Array.from({ length: 3000 }, item);
    expect(sortDocsByName(list)).toEqual(plainSort(list));
    for (let round = 0; round < 40; round++) {
      // One or a few new names at a time (the binary insertion), now and then a great many (the merge).
      const added = Array.from({ length: round % 10 === 9 ? 2500 : 1 + (round % 3) }, item);
      list = [...list.filter(() => next() > 0.01), ...added];
      const subset = list.filter(() => next() < 0.5);
      expect(sortDocsByName(list)).toEqual(plainSort(list));
      expect(sortDocsByName(subset)).toEqual(plainSort(subset));
    }
  });

  it("keeps list order between a name and one the collation finds equal that joins later", () => {
    const many = Array.from({ length: 500 }, (_, i) => ({ name: `m${i}` }));
    const composed = { name: "caf\u00e9 menu" };
    expect(sortDocsByName([composed, ...many])).toEqual(plainSort([composed, ...many]));
    const decomposed = { name: "cafe\u0301 menu" };
    const list = [composed, ...many, decomposed];
    expect(sortDocsByName(list)).toEqual(plainSort(list));
  });

  it("stays in order when names keep joining at one place until the ranks between run out", () => {
    const list = [{ name: "m" }, { name: "n" }, ...Array.from({ length: 300 }, (_, i) => ({ name: `z${i}` }))];
    sortDocsByName(list);
    for (let k = 1; k <= 80; k++) {
      list.push({ name: "m" + "5".repeat(k) });
      expect(sortDocsByName(list)).toEqual(plainSort(list));
    }
  });
});

describe("steadyLists", () => {
  const doc = (relpath: string) => buildDoc({ path: `/ws/${relpath}`, relpath, raw: `# ${relpath}\n` });
  const docs = [doc("a.md"), doc("notes/b.md"), doc("web/c.md")];
  const folders = ["notes", "web"];
  const product = (id: string, docRoot: string, order: number) =>
    ({ id, name: id, slug: id, color: "", order, status: "active", createdAt: 0, docRoot }) as unknown as Product;
  const root = product("root", "", 0);
  const web = product("web", "web", 1);

  it("keeps the arrays of lists whose items did not change, so the grouping memoised on them is not redone", () => {
    const before = libraryLists(docs, folders, [], null, [], "all");
    // The products arrive after the documents; a root product alone still shows every document.
    const after = steadyLists(before, libraryLists(docs, folders, [root], root, [], "all"));
    expect(after.visible).toBe(before.visible);
    expect(after.folders).toBe(before.folders);
    expect(after.productDocs).toBe(before.productDocs);
    // A second product takes its folder's documents: the lists that changed are new.
    const split = steadyLists(after, libraryLists(docs, folders, [root, web], root, [], "all"));
    expect(split.visible.map((d) => d.relpath)).toEqual(["a.md", "notes/b.md"]);
    expect(split.folders).toEqual(["notes"]);
    expect(steadyLists(null, split)).toBe(split);
  });

  it("works a product's documents out once per list, and again for a list grown in place", () => {
    const list = [...docs];
    const both = [root, web];
    const first = productDocsOf(list, web, both);
    expect(first.map((d) => d.relpath)).toEqual(["web/c.md"]);
    expect(productDocsOf(list, web, both)).toBe(first);
    expect(productDocsOf(list, root, both).map((d) => d.relpath)).toEqual(["a.md", "notes/b.md"]);
    list.push(doc("web/d.md"));
    expect(productDocsOf(list, web, both).map((d) => d.relpath)).toEqual(["web/c.md", "web/d.md"]);
  });

  it.each([1, 2, 3])("reads each new list as the plain filter would, however it differs from the last (seed %i)", (seed) => {
    const next = rand(seed);
    const both = [root, web];
    const plain = (list: readonly Doc[], p: Product) => list.filter((d) => productDocFilter(p, both)(d.relpath));
    const any = () => doc(`${["", "notes/", "web/", "products/x/"][Math.floor(next() * 4)]}n${Math.floor(next() * 50)}.md`);
    let list: Doc[] = Array.from({ length: 40 }, any);
    for (let round = 0; round < 60; round++) {
      const kind = next();
      // A move (some out, others at the end), a replacement in place, a reordering, a fresh listing.
      if (kind < 0.4) list = [...list.filter(() => next() > 0.2), ...Array.from({ length: Math.floor(next() * 5) }, any)];
      else if (kind < 0.6) list = list.map((d) => (next() < 0.1 ? any() : d));
      else if (kind < 0.8) list = [...list].sort(() => next() - 0.5);
      else list = Array.from({ length: Math.floor(next() * 40) }, any);
      const p = next() < 0.5 ? root : web;
      expect(productDocsOf(list, p, both)).toEqual(plain(list, p));
    }
  });
});

describe("an edit in place keeps the library's grouping", () => {
  const doc = (relpath: string, raw: string) => buildDoc({ path: `/ws/${relpath}`, relpath, raw });
  const docs = [doc("zeta.md", "# Z\n"), doc("notes/b.md", "# B\n"), doc("notes/a.md", "---\ntype: plans\n---\n# A\n"), doc("web/c.md", "# C\n")];
  const folders = ["notes", "web"];
  const edited = (i: number, raw: string) => docs.map((d, k) => (k === i ? doc(d.relpath, raw) : d));

  it.each([true, false])("the groups of a saved text equal a fresh grouping, grouped by type: %s", (byType) => {
    const groups = groupLibrary(byType, docs, folders);
    const next = edited(1, "# B\n\nMore words.\n");
    const replaced = replacedInPlace(docs, next)!;
    expect([...replaced.values()]).toEqual([next[1]]);
    expect(withReplacedDocs(groups, replaced)).toEqual(groupLibrary(byType, next, folders));
    expect(withReplacedDocs(groups, new Map())).toBe(groups);
  });

  it.each([
    ["a new type", edited(1, "---\ntype: plans\n---\n# B\n")],
    ["a pin", edited(3, "---\npinned: true\n---\n# C\n")],
    ["another document", [...docs, doc("web/d.md", "# D\n")]],
    ["another order", [docs[1], docs[0], docs[2], docs[3]]],
  ])("%s groups afresh", (_what, next) => {
    expect(replacedInPlace(docs, next)).toBeNull();
  });
});

describe("a move or a rename regroups only the sections it touches", () => {
  const doc = (relpath: string, type = "notes") => buildDoc({ path: `/ws/${relpath}`, relpath, raw: `---\ntype: ${type}\n---\n# ${relpath}\n` });
  const folders = ["notes", "web", "web/deep", "empty"];
  const TYPES = ["notes", "plans", "arch"];
  const FOLDERS = ["", "notes", "web", "web/deep"];
  // Moves as the docs store applies them: the movers leave their places, the moved documents join at the end.
  const moved = (docs: readonly ReturnType<typeof doc>[], picks: number[], to: (d: ReturnType<typeof doc>, k: number) => string) => {
    const movers = new Set(picks.map((i) => docs[i]));
    return [...docs.filter((d) => !movers.has(d)), ...[...movers].map((d, k) => doc(to(d, k), d.type))];
  };

  it.each([true, false])("equals a fresh grouping after random moves and renames among equal names, grouped by type: %s", (byType) => {
    const next = rand(11);
    let n = 0;
    const nameOf = () => (next() < 0.6 ? NAMES[Math.floor(next() * NAMES.length)] : `n${n++}`) || "x";
    const place = (name: string) => {
      const folder = FOLDERS[Math.floor(next() * FOLDERS.length)];
      return `${folder === "" ? "" : folder + "/"}${name}-${n++}.md`.replace(/-\d+\.md$/, next() < 0.5 ? ".md" : `-${n}.md`);
    };
    let docs = Array.from({ length: 400 }, () => doc(place(nameOf()), TYPES[Math.floor(next() * TYPES.length)]));
    // Unique relpaths, as a workspace has.
    docs = [...new Map(docs.map((d) => [d.relpath, d])).values()];
    let groups = groupLibrary(byType, docs, folders);
    let incremental = 0;
    for (let round = 0; round < 30; round++) {
      const picks = [...new Set(Array.from({ length: 1 + Math.floor(next() * 12) }, () => Math.floor(next() * docs.length)))];
      const taken = new Set(docs.map((d) => d.relpath));
      const after = moved(docs, picks, (d, k) => {
        const name = d.name.replace(/\.md$/, "");
        // A rename keeps the folder; a move keeps the name.
        const target = round % 2 === 0 ? `${FOLDERS[(k + round) % FOLDERS.length]}/${name}.md`.replace(/^\//, "") : d.relpath.replace(/[^/]*$/, `${nameOf()}-r${round}-${k}.md`);
        return taken.has(target) ? d.relpath.replace(/\.md$/, `-m${round}.md`) : target;
      });
      const step = withMovedDocs(byType, groups, docs, after);
      if (step) incremental++;
      groups = step ?? groupLibrary(byType, after, folders);
      expect(groups).toEqual(groupLibrary(byType, after, folders));
      docs = after;
    }
    expect(incremental).toBeGreaterThan(20);
  });

  it("puts a newcomer after the names the collation finds equal to its own, as a stable sort does", () => {
    const docs = [doc("notes/caf\u00e9.md"), doc("notes/zed.md"), doc("web/cafe\u0301.md"), doc("notes/cafe.md")];
    const groups = groupLibrary(false, docs, ["notes", "web"]);
    const next = [...docs.filter((d) => d !== docs[2]), doc("notes/cafe\u0301.md"), doc("web/keep.md")];
    const step = withMovedDocs(false, groups, docs, next)!;
    expect(step.folderSections[0].files.map((d) => d.relpath)).toEqual(["notes/cafe.md", "notes/caf\u00e9.md", "notes/cafe\u0301.md", "notes/zed.md"]);
    expect(step).toEqual(groupLibrary(false, next, ["notes", "web"]));
    // Documents of the list in another order read as leaving and joining again.
    const reordered = [next[1], next[0], ...next.slice(2)];
    expect(withMovedDocs(false, step, next, reordered)).toEqual(groupLibrary(false, reordered, ["notes", "web"]));
  });

  type Docs = ReturnType<typeof doc>[];
  it.each<[string, boolean, (docs: Docs) => Docs]>([
    ["a document in a folder with no section yet", false, (docs) => moved(docs, [0], () => "fresh/a.md")],
    ["a type with no group yet", true, (docs) => [...docs.slice(1), doc(docs[0].relpath, "rules")]],
    ["a folder section left empty", false, (docs) => moved(docs, [2], () => "moved.md")],
    ["a type group left empty", true, (docs) => [...docs.slice(0, 2), doc("web/d.md", "notes")]],
  ])("%s groups afresh", (_what, byType, change) => {
    const docs = [doc("notes/a.md"), doc("notes/b.md", "plans"), doc("web/c.md", "arch")];
    expect(withMovedDocs(byType, groupLibrary(byType, docs, ["notes", "web"]), docs, change(docs))).toBeNull();
  });
});
