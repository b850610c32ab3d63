// The map-backed resolution must give the plain first-in-list answer on any
// workspace, including lists that share an index after an autosave.
import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { editWorkspace, genCards, genWorkspace, pick, seededRng } from "../testing/genWorkspace";
import { backlinks, backlinkSnippet, backlinksPlain } from "./backlinks";
import { GRAPH_SLICE_DOCS, linkGraphWithPrompts, linkGraphWithPromptsInSlices, linkGraphWithPromptsPlain, orphans, orphansPlain } from "./graph";
import { backlinkSourcesFor, docWikilinks, prepareBacklinkSources, resolveDocLink, resolvedLinksFor, resetLinkIndexCache, resolveWikilink } from "./linkIndex";
import { extractWikilinks, resolveDocLinkPlain, resolveWikilinkPlain } from "./wikilinks";

const SEEDS = Array.from({ length: 12 }, (_, i) => 1000 + i);

function probeTargets(docs: readonly Doc[], seed: number): string[] {
  const rng = seededRng(seed);
  const targets = docs.flatMap((d) => extractWikilinks(d.raw));
  for (let i = 0; i < 40; i++) {
    const d = pick(rng, docs);
    targets.push(d.title, d.title.toUpperCase() + " ", d.name, d.relpath.toUpperCase(), `x/${d.name}`, `${d.name}.md`);
  }
  return targets;
}

function sameDocs(fast: readonly (Doc | null)[], plain: readonly (Doc | null)[]): void {
  expect(fast.map((d) => d?.relpath ?? null)).toEqual(plain.map((d) => d?.relpath ?? null));
  fast.forEach((d, i) => expect(d).toBe(plain[i]));
}

function checkWorkspace(docs: readonly Doc[], seed: number): void {
  const targets = probeTargets(docs, seed);
  sameDocs(
    targets.map((t) => resolveWikilink(t, docs)),
    targets.map((t) => resolveWikilinkPlain(t, docs)),
  );
  const rng = seededRng(seed + 1);
  const hrefs = Array.from({ length: 60 }, () => {
    const d = pick(rng, docs);
    return { href: pick(rng, ["", "./", "../", "/", "../../"]) + d.relpath + pick(rng, ["", "#h", "?q=1"]), from: pick(rng, docs).relpath };
  });
  sameDocs(
    hrefs.map((h) => resolveDocLink(h.href, h.from, docs)),
    hrefs.map((h) => resolveDocLinkPlain(h.href, h.from, docs)),
  );
  const cards = genCards(docs, seededRng(seed + 2), 5);
  expect(linkGraphWithPrompts(docs, cards)).toEqual(linkGraphWithPromptsPlain(docs, cards));
  expect(orphans(docs)).toEqual(orphansPlain(docs));
  for (const d of docs) expect(backlinks(d, docs)).toEqual(backlinksPlain(d, docs));
}

describe("indexed link resolution equals the plain scan", () => {
  it.each(SEEDS)("seed %i, through a run of edits", (seed) => {
    let docs = genWorkspace({ seed, docs: 40, docChars: 600, linksPerDoc: 6, names: 14 });
    checkWorkspace(docs, seed);
    const rng = seededRng(seed * 7);
    for (let step = 0; step < 4; step++) {
      docs = editWorkspace(docs, rng, 2);
      checkWorkspace(docs, seed + step);
    }
    // Two documents under one relpath: links, pairs and backlinks go by relpath.
    const twin = buildDoc({ path: docs[1].path, relpath: docs[1].relpath, raw: `[[${docs[2].name}]] [[${docs[1].name}]]` });
    checkWorkspace([...docs.slice(0, 3), twin, ...docs.slice(3)], seed);
  });
});

describe("links worked out from the list before an edit equal a full rebuild", () => {
  // Edits that keep every path, name and title, as typing does; now and then one that does not.
  function typed(docs: readonly Doc[], rng: () => number): { next: Doc[]; kept: boolean } {
    const next = [...docs];
    const i = Math.floor(rng() * next.length);
    const doc = next[i];
    const roll = rng();
    if (roll < 0.08) {
      next[i] = buildDoc({ path: doc.path, relpath: doc.relpath, raw: `---\ntitle: ${pick(rng, docs).name}\n---\n` + doc.raw });
      return { next, kept: next[i].title === doc.title };
    }
    let raw: string;
    if (roll < 0.4) raw = doc.raw + ` [[${pick(rng, docs).name}]] [[${pick(rng, docs).relpath}]]`;
    else if (roll < 0.7) raw = doc.raw.replace(/\[\[[^\]]*\]\]/, "");
    else if (roll < 0.85) raw = doc.raw.replace(/\[\[[^\]]*\]\]/g, "");
    else raw = doc.raw + ` [[${pick(rng, docs).title}]] [[no such note]] [[${doc.name}]]`;
    next[i] = buildDoc({ path: doc.path, relpath: doc.relpath, raw });
    return { next, kept: next[i].title === doc.title };
  }

  it.each(SEEDS.slice(0, 6))("seed %i, over a run of edits", (seed) => {
    resetLinkIndexCache();
    const rng = seededRng(seed * 13);
    let docs = genWorkspace({ seed, docs: 60, docChars: 400, linksPerDoc: 5, names: 20 });
    let before = { resolved: resolvedLinksFor(docs), sources: backlinkSourcesFor(docs) };
    let derived = 0;
    for (let step = 0; step < 60; step++) {
      const { next, kept } = typed(docs, rng);
      const after = { resolved: resolvedLinksFor(next), sources: backlinkSourcesFor(next) };
      const unchanged = next.findIndex((d, k) => d === docs[k]);
      // Worked out from the list before: the unchanged documents keep what was resolved for them.
      if (kept) {
        expect(after.resolved.positions[unchanged]).toBe(before.resolved.positions[unchanged]);
        derived++;
      }
      // The list before keeps its own answers.
      expect(backlinkSourcesFor(docs)).toBe(before.sources);
      resetLinkIndexCache();
      const copy = [...next];
      expect(after.resolved).toEqual(resolvedLinksFor(copy));
      expect(after.sources).toEqual(backlinkSourcesFor(copy));
      docs = copy;
      before = { resolved: resolvedLinksFor(copy), sources: backlinkSourcesFor(copy) };
    }
    expect(derived).toBeGreaterThan(40);
    for (const d of docs) expect(backlinks(d, docs)).toEqual(backlinksPlain(d, docs));
  });
});

describe("links of a list a rename or a move left equal the plain scan", () => {
  // As the documents store leaves it: the moved documents out of their places, their new forms
  // at the end. A moved document keeps its text, so its title (and often its name) goes with it;
  // now and then another document takes a name that is already there.
  function moved(docs: readonly Doc[], rng: () => number, step: number): Doc[] {
    const count = 1 + Math.floor(rng() * 3);
    const leaving = new Set<Doc>();
    while (leaving.size < count) leaving.add(pick(rng, docs));
    const arriving = [...leaving].map((doc, k) => {
      const folder = pick(rng, ["", "moved/", `step-${step}/`]);
      const name = rng() < 0.5 ? doc.name : `renamed-${step}-${k}.md`;
      return buildDoc({ path: `/ws/${folder}${name}`, relpath: `${folder}${name}`, raw: doc.raw });
    });
    if (rng() < 0.3) {
      const twin = pick(rng, docs);
      arriving.push(buildDoc({ path: `/ws/twins-${step}/${twin.name}`, relpath: `twins-${step}/${twin.name}`, raw: `[[${twin.name}]]` }));
    }
    const taken = new Set(docs.map((d) => d.relpath));
    return [...docs.filter((d) => !leaving.has(d)), ...arriving.filter((d) => !taken.has(d.relpath))];
  }

  it.each(SEEDS.slice(0, 6))("seed %i, over more moves in a row than an index is derived for", (seed) => {
    resetLinkIndexCache();
    const rng = seededRng(seed * 31);
    let docs = genWorkspace({ seed, docs: 50, docChars: 300, linksPerDoc: 5, names: 12 });
    checkWorkspace(docs, seed);
    for (let step = 0; step < 20; step++) {
      docs = moved(docs, rng, step);
      checkWorkspace(docs, seed + step);
    }
  });

  it("the document first found by a key leaves, and a later one or a newcomer holds it", () => {
    resetLinkIndexCache();
    const doc = (relpath: string, raw = "") => buildDoc({ path: `/ws/${relpath}`, relpath, raw });
    const docs = [doc("a/note.md", "---\ntitle: Plan\n---\n"), doc("b/other.md"), doc("c/note.md"), doc("d/plan.md")];
    const targets = ["note", "a/note", "c/note", "plan", "Plan", "other", "e/note", "renamed"];
    const plain = (list: readonly Doc[]) => targets.map((t) => resolveWikilinkPlain(t, list));
    sameDocs(targets.map((t) => resolveWikilink(t, docs)), plain(docs));
    const cases: Doc[][] = [
      // The first "note" leaves: the later one in the list holds the name, the newcomer the title.
      [docs[1], docs[2], docs[3], doc("e/renamed.md", docs[0].raw)],
      // Every holder of "note" leaves and one comes back at the end.
      [docs[1], docs[3], doc("e/note.md")],
      // Only a newcomer is added.
      [...docs, doc("e/note.md")],
    ];
    for (const next of cases) {
      resetLinkIndexCache();
      resolveWikilink("x", docs);
      sameDocs(targets.map((t) => resolveWikilink(t, next)), plain(next));
    }
  });
});

describe("a target that reached nothing before a rename reaches the renamed document as the plain scan says", () => {
  // The rename asks only the added documents, and passes over the targets whose first letters
  // tell that they cannot name one.
  const doc = (relpath: string, raw = "") => buildDoc({ path: `/ws/${relpath}`, relpath, raw });
  const targets = [
    "Roadmap", "  roadmap  ", "\troadmap.md", "ROADMAP.MD", "x/y/roadmap", "x/ Roadmap", "road", "roadmaps", "rOad map",
    "Tâche", "tâche", "TÂCHE.md", "x/tâche", "İstanbul", "istanbul", "\u00a0roadmap", "ΣΟΦΙΑ", "σοφια",
    "ro", "", "other/roadmap#part", "the plan", "The Plan ",
    "Дорога", "дорога.md", "x/ДОРОГА", "路线图", "x/\u3000路线图", "ΟΣ Χ", "ος χ", "ΑΣΟΣ", "ασος", "ǅemal", "ǆemal", "\u{10400}x", "\u{10428}x", "Kelvin", "kelvin",
  ];
  it.each([
    ["an ASCII name", "notes/roadmap.md", ""],
    ["an ASCII title", "notes/q.md", "---\ntitle: The Plan\n---\n"],
    ["a name that does not start with ASCII", "notes/tâche.md", ""],
    ["a Turkish capital", "notes/İstanbul.md", ""],
    ["a Greek title", "notes/s.md", "---\ntitle: ΣΟΦΙΑ\n---\n"],
    ["a name shorter than the letters compared", "ro.md", ""],
    ["a Cyrillic name", "notes/Дорога.md", ""],
    ["a name in Chinese", "路线图.md", ""],
    ["Greek names with a final sigma", "notes/ΑΣΟΣ.md", ""],
    ["a final sigma among the letters compared", "notes/ΟΣ Χ.md", ""],
    ["a name with a title-case letter", "notes/Ǆemal.md", ""],
    ["a name outside the basic plane", "\u{10400}x.md", ""],
    ["a name with the Kelvin sign", "\u212Aelvin.md", ""],
  ])("%s", (_name, relpath, raw) => {
    resetLinkIndexCache();
    const before = [doc("a.md", targets.map((t) => `[[${t}]]`).join(" ")), doc("b/old.md", raw), doc("c.md", "[[old]] [[b/old]]")];
    resolvedLinksFor(before);
    const after = [before[0], before[2], doc(relpath, raw)];
    const moved = resolvedLinksFor(after);
    const plain = (list: readonly Doc[], from: Doc) =>
      docWikilinks(from).map((t) => {
        const found = resolveWikilinkPlain(t, list);
        return found ? list.indexOf(found) : -1;
      });
    expect(moved.positions[0]).toEqual(plain(after, after[0]));
    expect(moved.positions[1]).toEqual(plain(after, after[1]));
  });
});

describe("backlinks prepared in slices equal the ones worked out at once", () => {
  it.each(SEEDS.slice(0, 3))("seed %i, then after an edit, and stopped part-way", async (seed) => {
    resetLinkIndexCache();
    const docs = genWorkspace({ seed, docs: 50, docChars: 300, linksPerDoc: 5, names: 20 });
    let turns = 0;
    expect(await prepareBacklinkSources(docs, async () => void turns++, () => false, 0)).toBe(true);
    // One document a slice, then one slice for the sources of each.
    expect(turns).toBe(docs.length * 2);
    const prepared = backlinkSourcesFor(docs);
    resetLinkIndexCache();
    expect(prepared).toEqual(backlinkSourcesFor([...docs]));

    // A list an edit derived from the prepared one is ready after a single turn.
    const edited = [...docs];
    edited[3] = buildDoc({ path: docs[3].path, relpath: docs[3].relpath, raw: docs[3].raw + ` [[${docs[9].name}]]` });
    resetLinkIndexCache();
    backlinkSourcesFor([...docs]);
    turns = 0;
    expect(await prepareBacklinkSources(edited, async () => void turns++)).toBe(true);
    expect(turns).toBe(0);
    const derived = backlinkSourcesFor(edited);
    resetLinkIndexCache();
    expect(derived).toEqual(backlinkSourcesFor([...edited]));

    // A renamed document: worked out from the list before in one turn after the first. A bulk
    // move goes through the slices.
    const renamed = (list: readonly Doc[], count: number) => [
      ...list.slice(count),
      ...list.slice(0, count).map((d, k) => buildDoc({ path: `/ws/moved/${k}.md`, relpath: `moved/${k}.md`, raw: d.raw })),
    ];
    for (const [count, turnsTaken] of [
      [1, 1],
      [20, docs.length * 2],
    ] as const) {
      const base = [...docs];
      const next = renamed(base, count);
      resetLinkIndexCache();
      backlinkSourcesFor(base);
      turns = 0;
      expect(await prepareBacklinkSources(next, async () => void turns++, () => false, 0)).toBe(true);
      expect(turns).toBe(turnsTaken);
      const moved = backlinkSourcesFor(next);
      resetLinkIndexCache();
      expect(moved).toEqual(backlinkSourcesFor([...next]));
    }

    // Stopped part-way, nothing half-done is kept: the list works its links out in full when asked.
    resetLinkIndexCache();
    const other = [...docs].reverse();
    let left = 5;
    expect(await prepareBacklinkSources(other, async () => undefined, () => left-- <= 0, 0)).toBe(false);
    const asked = backlinkSourcesFor(other);
    resetLinkIndexCache();
    expect(asked).toEqual(backlinkSourcesFor([...other]));
  });
});

describe("a document's kept wikilinks read back as extracted", () => {
  // Kept as one text a document, each target ended by "]": no target can hold one.
  it.each([
    ["no link", "plain text"],
    ["one blank target", "[[   ]] and text"],
    ["blank targets apart from empty text", "[[ ]][[ ]]"],
    ["a line break, a NUL and a pipe inside", "[[a\nb]] [[c\u0000d|alias]] [[e]]"],
    ["non-Latin and repeated", "[[日本語]] [[Ελληνικά]] [[日本語]]"],
  ])("%s", (_name, raw) => {
    const d = buildDoc({ path: "/ws/x.md", relpath: "x.md", raw });
    expect(docWikilinks(d)).toEqual(extractWikilinks(raw));
  });
});

describe("the graph worked out in slices equals the plain one", () => {
  it.each(SEEDS.slice(0, 4))("seed %i, over several slices", async (seed) => {
    const docs = genWorkspace({ seed, docs: GRAPH_SLICE_DOCS * 2 + 7, docChars: 200, linksPerDoc: 4, names: 60 });
    const cards = genCards(docs, seededRng(seed + 2), 5);
    let turns = 0;
    const sliced = await linkGraphWithPromptsInSlices(docs, cards, async () => void turns++);
    expect(sliced).toEqual(linkGraphWithPromptsPlain(docs, cards));
    expect(turns).toBe(3);
    // An answer no longer wanted stops at the next turn.
    expect(await linkGraphWithPromptsInSlices(docs, cards, async () => undefined, () => true)).toBeNull();
    // A list whose links the panels resolved already (the index then forgets its answers), and
    // a list renamed from it: the graph reads their positions and asks again for nothing else.
    const resolved = [...docs];
    resolvedLinksFor(resolved);
    expect(await linkGraphWithPromptsInSlices(resolved, cards, async () => undefined)).toEqual(linkGraphWithPromptsPlain(resolved, cards));
    const renamed = [...resolved.slice(1), buildDoc({ path: "/ws/renamed.md", relpath: "renamed.md", raw: resolved[0].raw })];
    resolvedLinksFor(renamed);
    expect(await linkGraphWithPromptsInSlices(renamed, cards, async () => undefined)).toEqual(linkGraphWithPromptsPlain(renamed, cards));
  });
});

describe("backlink snippet found in place equals the line-by-line search", () => {
  const byLines = (text: string, target: string) => {
    const needle = "[[" + target + "]]";
    for (const line of text.split(/\r?\n/)) if (line.includes(needle)) return line.trim();
    return "";
  };

  it("on texts of links, spaces and every kind of line break", () => {
    const rng = seededRng(77);
    const pieces = ["[[a]]", "[[a\nb]]", "[[ a ]]", "[[a\rb]]", "a", "b", " ", "\t", "\n", "\r\n", "\r", "[[", "]]"];
    for (let run = 0; run < 3000; run++) {
      let text = "";
      for (let i = Math.floor(rng() * 12); i > 0; i--) text += pick(rng, pieces);
      for (const target of ["a", "a\nb", "a\rb", " a ", ""]) expect(backlinkSnippet(text, target), JSON.stringify([text, target])).toBe(byLines(text, target));
    }
  });
});
