// The indexed finder must report exactly the groups of the all-pairs comparison.
import { describe, expect, it } from "vitest";
import { editWorkspace, genWorkspace, seededRng } from "../testing/genWorkspace";
import { findDuplicates, findDuplicatesPlain, type DuplicateOptions } from "./duplicates";

const OPTION_SETS: Partial<DuplicateOptions>[] = [
  {},
  { threshold: 0.3 },
  { threshold: 0.85 },
  { threshold: 1 },
  { threshold: 0, minWords: 30 },
  { shingleSize: 2, minWords: 3 },
  { shingleSize: 1, threshold: 0.5 },
  { shingleSize: 6, minWords: 0 },
];

describe("indexed duplicate finder equals the all-pairs finder", () => {
  it.each([11, 12, 13, 14, 15, 16])("seed %i, every option set, through a run of edits", (seed) => {
    // A small vocabulary and many pooled passages put many pairs near each threshold.
    let docs = genWorkspace({ seed, docs: 24, docChars: 900, vocabulary: 80, sharedParagraphRate: 0.5 });
    const rng = seededRng(seed * 13);
    for (let step = 0; step < 3; step++) {
      for (const options of OPTION_SETS) expect(findDuplicates(docs, options)).toEqual(findDuplicatesPlain(docs, options));
      docs = editWorkspace(docs, rng, 3);
    }
    expect(findDuplicatesPlain(docs).groups.length).toBeGreaterThan(0);
  });
});
