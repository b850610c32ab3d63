import MiniSearch from "minisearch";
import { expect, it } from "vitest";
import { seededRng } from "../testing/genWorkspace";
import { Vocabulary } from "./vocabulary";

const tokenize: (text: string) => string[] = MiniSearch.getDefault("tokenize");

/** What MiniSearch's `add` takes from one text, written out plainly. */
function reference(text: string) {
  const tokens = tokenize(text);
  const counts = new Map<string, number>();
  for (const token of tokens) {
    const term = token.toLowerCase();
    if (term) counts.set(term, (counts.get(term) ?? 0) + 1);
  }
  return { fieldLength: new Set(tokens).size, counts: [...counts] };
}

it("reads every text as MiniSearch's add does, while its tables grow", () => {
  const rng = seededRng(11);
  const vocabulary = new Vocabulary();
  const pieces = ["Ka", "ka", "KA", "lo", "mi", "é", "É", "ß", "😀", "İ", " ", "  ", "\n", ".", "-", "字"];
  for (let run = 0; run < 400; run++) {
    let text = run % 50 === 0 ? "" : String(run);
    for (let i = Math.floor(rng() * 40); i > 0; i--) text += pieces[Math.floor(rng() * pieces.length)] + (rng() < 0.2 ? String(Math.floor(rng() * 5000)) : "");
    const read = vocabulary.analyse(text);
    const expected = reference(text);
    expect(read.fieldLength, JSON.stringify(text)).toBe(expected.fieldLength);
    expect([...read.terms].map((t, i) => [vocabulary.words[t], read.counts[i]])).toEqual(expected.counts);
  }
});
