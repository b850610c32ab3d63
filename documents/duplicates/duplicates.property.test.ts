// The indexed finder must report exactly the groups of the all-pairs comparison.
import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { editWorkspace, genWorkspace, pick, seededRng, type Rng } from "../testing/genWorkspace";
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
  { shingleSize: 0, minWords: 1 },
];

// Letters the finder must read as the plain one does: capitals, a sign that lower-cases to an
// ASCII "k", accented and non-Latin letters that split words, digits and punctuation.
const MARKS = ["É", "\u212a", "İ", "ß", "中文", "Привет", "42", "x9", "—", "'", "_"];

/** Every word of the texts may change case or gain a mark inside, before or after it. */
function mixScripts(docs: readonly Doc[], rng: Rng): Doc[] {
  return docs.map((doc) => {
    const raw = doc.raw.replace(/[a-z]+/g, (w) => {
      const roll = rng();
      if (roll < 0.06) return w.toUpperCase();
      if (roll < 0.09) return w.slice(0, 1) + pick(rng, MARKS) + w.slice(1);
      if (roll < 0.12) return pick(rng, MARKS) + w;
      return w;
    });
    return buildDoc({ path: doc.path, relpath: doc.relpath, raw });
  });
}

describe("indexed duplicate finder equals the all-pairs finder", () => {
  it.each([
    [11, false],
    [12, false],
    [13, false],
    [14, true],
    [15, true],
    [16, true],
  ])("seed %i (mixed scripts: %s), every option set, through a run of edits", (seed, mixed) => {
    // A small vocabulary and many pooled passages put many pairs near each threshold.
    let docs = genWorkspace({ seed, docs: 24, docChars: 900, vocabulary: 80, sharedParagraphRate: 0.5 });
    const rng = seededRng(seed * 13);
    if (mixed) docs = mixScripts(docs, rng);
    for (let step = 0; step < 3; step++) {
      for (const options of OPTION_SETS) expect(findDuplicates(docs, options)).toEqual(findDuplicatesPlain(docs, options));
      docs = editWorkspace(docs, rng, 3);
    }
    expect(findDuplicatesPlain(docs).groups.length).toBeGreaterThan(0);
  });
});
