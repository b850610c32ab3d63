// The term store must find exactly the terms the library's own map finds.
import SearchableMap from "minisearch/SearchableMap";
import { describe, expect, it } from "vitest";
import { seededRng } from "../testing/genWorkspace";
import { TermMap } from "./termMap";

// Short alphabets make many shared prefixes and near misses; the CJK one puts many children under one node.
const ALPHABETS = ["abc", "abcdefghij", "東京都天気大阪府", "абвгд"];

function terms(seed: number, alphabet: string): string[] {
  const rng = seededRng(seed);
  const chars = [...alphabet];
  return Array.from({ length: 400 }, () => Array.from({ length: 1 + Math.floor(rng() * 7) }, () => chars[Math.floor(rng() * chars.length)]).join(""));
}

const sorted = <T,>(entries: Iterable<[string, T]>) => [...entries].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));

describe("term store", () => {
  it.each(ALPHABETS.flatMap((alphabet, k) => [1, 2, 3].map((distance) => [alphabet, distance, k * 10 + distance] as const)))(
    "%s: fuzzy within %i edits and prefixes, after deletions",
    (alphabet, distance, seed) => {
      const ours = new TermMap<number>();
      const theirs = new SearchableMap<number>();
      const all = terms(seed, alphabet);
      all.forEach((term, k) => {
        ours.set(term, k);
        theirs.set(term, k);
      });
      for (const term of all.slice(0, 100)) {
        ours.delete(term);
        theirs.delete(term);
      }
      const rng = seededRng(seed + 1);
      for (let q = 0; q < 40; q++) {
        const query = all[Math.floor(rng() * all.length)].slice(0, 1 + Math.floor(rng() * 6)) + (q % 3 === 0 ? alphabet[0] : "");
        expect(sorted(ours.fuzzyGet(query, distance)), `${query} ~${distance}`).toEqual(sorted(theirs.fuzzyGet(query, distance)));
        expect(sorted(ours.atPrefix(query)), query).toEqual(sorted(theirs.atPrefix(query)));
      }
    },
  );
});
