// The term stores must find exactly the terms the library's map finds, with the same distances.
import SearchableMap from "minisearch/SearchableMap";
import { describe, expect, it } from "vitest";
import { seededRng } from "../testing/genWorkspace";
import { SortedTerms, TermDictionary } from "./termMap";

// Short alphabets make many shared prefixes and near misses; the CJK one puts many children
// under one node; the last mixes in a surrogate pair and code units on both sides of it.
const ALPHABETS = ["abc", "abcdefghij", "東京都天気大阪府", "абвгд", ["a", "\u{1F600}", "\uffff", "é", "z"]];

function terms(seed: number, alphabet: string | string[]): string[] {
  const rng = seededRng(seed);
  const chars = [...alphabet];
  return Array.from({ length: 400 }, () => Array.from({ length: 1 + Math.floor(rng() * 7) }, () => chars[Math.floor(rng() * chars.length)]).join(""));
}

const byTerm = <T,>(entries: Iterable<[string, T]>) => [...entries].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));

/** What each store finds for a query, as [term, distance] or terms, sorted. */
const stores = {
  sorted(kept: string[]) {
    const store = SortedTerms.from(kept);
    return {
      has: (term: string) => store.find(term) >= 0 && store.term(store.find(term)) === term,
      fuzzy(query: string, distance: number) {
        const out: [string, number][] = [];
        store.fuzzy(query, distance, (k, d) => out.push([store.term(k), d]));
        return byTerm(out);
      },
      prefix(query: string) {
        const { lo, hi } = store.prefixRange(query);
        return Array.from({ length: hi - lo }, (_, j) => store.term(lo + j));
      },
    };
  },
  dictionary(kept: string[]) {
    const store = new TermDictionary();
    kept.forEach((term, k) => expect(store.add(term)).toBe(k));
    return {
      has: (term: string) => store.idOf(term) >= 0 && store.term(store.idOf(term)) === term,
      fuzzy(query: string, distance: number) {
        const out: [string, number][] = [];
        store.fuzzy(query, distance, (id, d) => out.push([store.term(id), d]));
        return byTerm(out);
      },
      prefix: (query: string) =>
        Array.from({ length: store.size }, (_, id) => id)
          .filter((id) => store.startsWith(id, query))
          .map((id) => store.term(id))
          .sort(),
    };
  },
};

describe("term stores", () => {
  it.each(
    Object.keys(stores).flatMap((kind) =>
      ALPHABETS.flatMap((alphabet, k) => [1, 2, 3].map((distance) => [kind as keyof typeof stores, String(alphabet), distance, k * 10 + distance] as const)),
    ),
  )("%s, %s: fuzzy within %i edits and prefixes, after deletions", (kind, _name, distance, seed) => {
    const alphabet = ALPHABETS[Math.floor(seed / 10)];
    const theirs = new SearchableMap<number>();
    const all = terms(seed, alphabet);
    all.forEach((term, k) => theirs.set(term, k));
    for (const term of all.slice(0, 100)) theirs.delete(term);
    const ours = stores[kind]([...theirs.keys()]);
    const rng = seededRng(seed + 1);
    for (let q = 0; q < 40; q++) {
      const query = all[Math.floor(rng() * all.length)].slice(0, 1 + Math.floor(rng() * 6)) + (q % 3 === 0 ? [...alphabet][0] : "");
      const fuzzy = byTerm([...theirs.fuzzyGet(query, distance)].map(([term, [, d]]) => [term, d] as [string, number]));
      expect(ours.fuzzy(query, distance), `${query} ~${distance}`).toEqual(fuzzy);
      expect(ours.prefix(query), query).toEqual(byTerm([...theirs.atPrefix(query)]).map(([term]) => term));
      expect(ours.has(query), query).toBe(theirs.has(query));
    }
  });

  it("an empty sorted store finds nothing", () => {
    const empty = SortedTerms.empty;
    const found: number[] = [];
    empty.fuzzy("abc", 2, (k) => found.push(k));
    expect([found, empty.find("a"), empty.prefixRange("a")]).toEqual([[], -1, { lo: 0, hi: 0 }]);
  });
});
