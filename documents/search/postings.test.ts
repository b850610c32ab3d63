// Patching the postings after an edit must give the very arrays a full build gives.
import { expect, it } from "vitest";
import { genWorkspace, pick, seededRng } from "../testing/genWorkspace";
import { buildPostings, patchPostings } from "./postings";
import { searchEntries } from "./searchService";
import { Vocabulary } from "./vocabulary";

it.each([1, 2, 3, 4])("patched postings equal a full build, through a run of edits (seed %i)", (seed) => {
  const rng = seededRng(seed);
  const vocabulary = new Vocabulary();
  let texts = searchEntries(genWorkspace({ seed, docs: 40, docChars: 300, vocabulary: 50 })).map((e) => e.text);
  const ids = texts.map((_, i) => `d${i}`);
  let postings = buildPostings(ids, texts.map((t) => vocabulary.analyse(t)), vocabulary.size);
  for (let step = 0; step < 12; step++) {
    const next = [...texts];
    for (let k = 0; k < 1 + Math.floor(rng() * 3); k++) {
      const i = Math.floor(rng() * next.length);
      const words = next[i].split(" ");
      // New words, dropped words, a text emptied or copied from another.
      const roll = rng();
      if (roll < 0.4) words.splice(Math.floor(rng() * words.length), 0, `new${step}x${k}`, pick(rng, words));
      else if (roll < 0.7) words.splice(0, Math.floor(rng() * words.length));
      else if (roll < 0.85) words.length = 0;
      else words.splice(0, words.length, ...pick(rng, next).split(" "));
      next[i] = words.join(" ");
    }
    const analysed = next.map((t, i) => (t === texts[i] ? postings.texts[i] : vocabulary.analyse(t)));
    const patched = patchPostings(postings, analysed, vocabulary.size);
    const full = buildPostings(ids, analysed, vocabulary.size);
    expect(patched).not.toBeNull();
    expect(patched).toEqual(full);
    postings = patched ?? full;
    texts = next;
  }
});

it("leaves a mass change to the full build", () => {
  const vocabulary = new Vocabulary();
  const before = ["a b", "b c", "c d", "d e"].map((t) => vocabulary.analyse(t));
  const postings = buildPostings(["1", "2", "3", "4"], before, vocabulary.size);
  expect(patchPostings(postings, [vocabulary.analyse("x"), ...before.slice(1)], vocabulary.size)).toBeNull();
});
