// Links, search and duplicates in the page: the fast paths against the plain algorithms on
// generated workspaces.
import { benchFastVsPlain } from "../../documents/testing/benchFastVsPlain";
import { editWorkspace, genWorkspace, seededRng } from "../../documents/testing/genWorkspace";
import { linkGraph, linkGraphPlain } from "../../documents/links/graph";
import { backlinks } from "../../documents/links/backlinks";
import { resetLinkIndexCache } from "../../documents/links/linkIndex";
import { findDuplicates, findDuplicatesPlain } from "../../documents/duplicates/duplicates";
import { createSearchIndex } from "../../documents/search/searchIndex";
import { searchEntries } from "../../documents/search/searchService";
import { buildDoc } from "../../documents/model/doc";

const now = () => performance.now();
const time = (fn: () => unknown) => {
  const t = now();
  fn();
  return now() - t;
};

/** Link graph with every document's backlinks, fast against plain, at one size. */
export function graphCase(size: number, withPlain: boolean) {
  const docs = genWorkspace({ seed: 11, docs: size });
  resetLinkIndexCache();
  const fastMs = time(() => {
    linkGraph(docs);
    for (const d of docs) backlinks(d, docs);
  });
  let plainMs = NaN;
  let same = true;
  if (withPlain) {
    // The plain graph is quadratic (a minute at 5,000 documents): computed once, timed, and compared.
    let plain: unknown;
    plainMs = time(() => (plain = linkGraphPlain(docs)));
    resetLinkIndexCache();
    same = JSON.stringify(plain) === JSON.stringify(linkGraph([...docs]));
  }
  return { size, fastMs, plainGraphMs: plainMs, same };
}

/** Duplicate groups: fast at `size`; plain at two smaller sizes, fitted as quadratic. */
export function duplicateCase(size: number, plainSizes: [number, number]) {
  const docs = genWorkspace({ seed: 13, docs: size });
  findDuplicates([], { minWords: 9 });
  const fastMs = time(() => findDuplicates(docs));
  const plain = plainSizes.map((n) => {
    const sub = docs.slice(0, n);
    findDuplicates([], { minWords: 9 });
    let fastGroups: unknown;
    const fMs = time(() => (fastGroups = findDuplicates(sub)));
    let plainGroups: unknown;
    const pMs = time(() => (plainGroups = findDuplicatesPlain(sub)));
    return { n, plainMs: pMs, fastMs: fMs, same: JSON.stringify(fastGroups) === JSON.stringify(plainGroups) };
  });
  // Fit plain = c * n^2 on the larger measured size.
  const ref = plain[1];
  const plainAtSize = ref.plainMs * (size / ref.n) ** 2;
  return { size, fastMs, plain, plainAtSizeEstimateMs: plainAtSize };
}

/** Search: index build time, rebuilds after edits, and the 95th percentile of queries of each kind. */
export function searchCase(size: number) {
  const docs = genWorkspace({ seed: 17, docs: size });
  const index = createSearchIndex();
  const buildMs = time(() => index.index(searchEntries(docs)));
  // The 400 ms rebuild after an autosave: one document's text changed in place,
  // then a burst that may also add or remove a document.
  const rng = seededRng(5);
  const inPlace = [...docs];
  const at = Math.floor(size / 2);
  inPlace[at] = buildDoc({ path: docs[at].path, relpath: docs[at].relpath, raw: docs[at].raw + "\nAnother line of notes.\n" });
  const reindexMs = {
    edit: time(() => index.index(searchEntries(inPlace))),
    burst: time(() => index.index(searchEntries(editWorkspace(inPlace, rng, 3)))),
  };
  index.index(searchEntries(docs));
  const words = docs.slice(0, 50).flatMap((d) => d.raw.split(/\W+/).filter((w) => w.length > 4).slice(0, 4));
  const kinds: Record<string, string[]> = {
    "one word": words.slice(0, 100),
    "two words": words.slice(0, 100).map((w, i) => `${w} ${words[(i * 7 + 3) % words.length]}`),
    prefix: words.slice(0, 100).map((w) => w.slice(0, 3)),
    fuzzy: words.slice(0, 100).map((w) => w.slice(0, -1) + (w.endsWith("a") ? "e" : "a")),
  };
  const p95 = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length * 0.95)];
  const result: Record<string, number> = {};
  for (const [kind, queries] of Object.entries(kinds)) result[kind] = p95(queries.map((q) => time(() => index.query(q))));
  // What the palette waits for, off the page's thread, is measured by bench/search.mjs.
  return { size, buildMs, reindexMs, p95: result };
}

export { benchFastVsPlain, genWorkspace };
