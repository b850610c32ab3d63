// Timings of the fast paths against their plain forms on one workspace, for the
// benchmark scripts that run in the real webview. Each case also says whether
// both forms gave the same answer, so a bench run doubles as a spot check.
import type { Doc } from "../model/doc";
import { backlinks, backlinksPlain } from "../links/backlinks";
import { linkGraph, linkGraphPlain } from "../links/graph";
import { resetLinkIndexCache, resolveWikilink } from "../links/linkIndex";
import { extractWikilinks, resolveWikilinkPlain } from "../links/wikilinks";
import { createPlainSearchIndex, createSearchIndex, type SearchIndex } from "../search/searchIndex";
import { searchEntries } from "../search/searchService";
import { findDuplicates, findDuplicatesPlain } from "../duplicates/duplicates";
import { editWorkspace, seededRng } from "./genWorkspace";

export interface BenchCase {
  name: string;
  docs: number;
  plainMs: number;
  fastMs: number;
  /** plainMs / fastMs: how many times faster the fast path is. */
  ratio: number;
  same: boolean;
}

export interface BenchOptions {
  /** Runs per measurement; the median is reported. */
  repeat?: number;
  /** The all-pairs duplicate finder is quadratic: it runs on at most this many documents. */
  duplicateDocs?: number;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time<T>(repeat: number, before: () => void, run: () => T): { ms: number; result: T } {
  const times: number[] = [];
  let result!: T;
  for (let k = 0; k < repeat; k++) {
    before();
    const start = performance.now();
    result = run();
    times.push(performance.now() - start);
  }
  return { ms: median(times), result };
}

interface CaseSetup {
  name: string;
  docs: number;
  repeat: number;
  plain: () => unknown;
  fast: () => unknown;
  /** Untimed set-up before each fast run. */
  prepare?: () => void;
}

// Both answers are compared as JSON: documents, hits and reports are plain data.
function measure(setup: CaseSetup): BenchCase {
  const p = time(setup.repeat, () => {}, setup.plain);
  const f = time(setup.repeat, setup.prepare ?? (() => {}), setup.fast);
  const same = JSON.stringify(p.result) === JSON.stringify(f.result);
  return { name: setup.name, docs: setup.docs, plainMs: p.ms, fastMs: f.ms, ratio: p.ms / Math.max(f.ms, 1e-6), same };
}

export function benchFastVsPlain(docs: readonly Doc[], options: BenchOptions = {}): BenchCase[] {
  const repeat = options.repeat ?? 3;
  const n = docs.length;
  // A cold fast run gets a list it has not seen and no index to reuse, so building
  // the maps is inside the timing; a warm one gets a new list with the same names.
  let list: readonly Doc[] = docs;
  const coldList = () => {
    resetLinkIndexCache();
    list = [...docs];
  };
  const warmList = () => {
    list = [...docs];
  };
  const targets = docs.flatMap((d) => extractWikilinks(d.raw));
  const resolveAll = (within: readonly Doc[], resolve: typeof resolveWikilink) => targets.map((t) => resolve(t, within)?.relpath ?? null);
  const sample = docs.slice(0, 20);

  // Search: the rebuild after a burst of autosaves, the fast index warm from the list before.
  const edited = editWorkspace(docs, seededRng(7), 3);
  const plainIndex = createPlainSearchIndex();
  const fastIndex = createSearchIndex();
  const queries = ["ka", "lomi", "the", "renstova", "plan"];
  // The index that follows changes may order hits of equal score otherwise and differ in a
  // score's last bits: both answers are compared by hit and score to twelve digits.
  const reindex = (index: SearchIndex) => {
    index.index(searchEntries(edited));
    return queries.map((q) =>
      index
        .query(q)
        .map((h) => ({ id: h.id, score: Number(h.score.toPrecision(12)) }))
        .sort((a, b) => b.score - a.score || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0)),
    );
  };

  const dupDocs = docs.slice(0, options.duplicateDocs ?? 200);
  const dupEdited = editWorkspace(dupDocs, seededRng(9), 3);

  const setups: CaseSetup[] = [
    { name: "resolve every wikilink", docs: n, repeat, plain: () => resolveAll(docs, resolveWikilinkPlain), fast: () => resolveAll(list, resolveWikilink), prepare: coldList },
    {
      name: "resolve every wikilink, new list with the same names (autosave)",
      docs: n,
      repeat,
      plain: () => resolveAll(docs, resolveWikilinkPlain),
      fast: () => resolveAll(list, resolveWikilink),
      prepare: warmList,
    },
    { name: "link graph", docs: n, repeat, plain: () => linkGraphPlain(docs), fast: () => linkGraph(list), prepare: coldList },
    {
      name: "backlinks of 20 documents",
      docs: n,
      repeat,
      plain: () => sample.map((d) => backlinksPlain(d, docs)),
      fast: () => sample.map((d) => backlinks(d, list)),
      prepare: coldList,
    },
    {
      name: "search reindex after an edit",
      docs: n,
      repeat,
      plain: () => reindex(plainIndex),
      fast: () => reindex(fastIndex),
      prepare: () => fastIndex.index(searchEntries(docs)),
    },
    {
      name: "duplicates, first run",
      docs: dupDocs.length,
      repeat: 1,
      plain: () => findDuplicatesPlain(dupDocs),
      fast: () => findDuplicates(dupDocs),
      // Other options start the finder's cache afresh, so this run reads every text.
      prepare: () => findDuplicates([], { minWords: 9 }),
    },
    {
      name: "duplicates after an edit",
      docs: dupDocs.length,
      repeat: 1,
      plain: () => findDuplicatesPlain(dupEdited),
      fast: () => findDuplicates(dupEdited),
      prepare: () => findDuplicates(dupDocs),
    },
  ];
  return setups.map(measure);
}
