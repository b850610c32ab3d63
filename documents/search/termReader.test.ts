// Reading terms from the characters must give what the tokeniser (made of strings) and the
// library's lower-casing give: the same terms with the same counts, and the same number of
// distinct tokens.
import { describe, expect, it } from "vitest";
import { pick, seededRng } from "../testing/genWorkspace";
import { processTerm, readTerms } from "./searchIndex";
import { TermReader } from "./termReader";

function read(text: string) {
  const terms = new Map<string, number>();
  const length = new TermReader(processTerm).read(text, (units, n, count) => {
    const term = String.fromCharCode(...units.subarray(0, n));
    terms.set(term, (terms.get(term) ?? 0) + count);
  });
  return { length, terms };
}

// Separators of every kind (line breaks, spaces, punctuation of several scripts, an astral
// one), capitals whose lower case depends on what follows (Σ) or has two units (İ), a
// title-case digraph, the Kelvin and Ohm signs, surrogate pairs that are letters or
// pictures, lone surrogates, marks and letters of many scripts, the markdown marks, and
// letters of the scripts split into words (an astral Han one, Hangul syllables, a zero-width
// space).
const PIECES = [
  "\n", "\r", " ", "\u00a0", "\u3000", "\u2028", "\u2029", "、", "。", "،", "।", ".", "'", "-", "_", "(", "«", "\u{10100}", "\u{1F600}", "\u{1D400}",
  "Σ", "σ", "ς", "İ", "I", "ǅ", "K", "Ω", "ẞ", "ß", "A", "é", "Ä", "\ud800", "\udc00", "\u0301", "東", "京", "ก", "ั", "ع", "ب", "я", "Я", "x", "q", "1",
  "`", "|", "<", ">", "设置", "命令", "\u{20000}", "の", "カ", "ー", "การตั้งค่า", "ការកំណត់", "ລາວ", "မြန်မာ", "설", "정", "환경설정을", "\u200b",
];

function hostile(rng: () => number): string {
  let text = "";
  for (let n = Math.floor(rng() * 60); n > 0; n--) {
    const piece = pick(rng, PIECES);
    text += rng() < 0.1 ? piece.repeat(1 + Math.floor(rng() * 40)) : piece;
  }
  return text;
}

describe("term reader", () => {
  it.each([1, 2, 3, 4, 5, 6, 7, 8])("seed %i: as the library's split and lower-casing", (seed) => {
    const rng = seededRng(seed * 977);
    for (let k = 0; k < 300; k++) {
      const text = hostile(rng);
      const want = readTerms(text);
      const got = read(text);
      expect(got.length, JSON.stringify(text)).toBe(want.length);
      expect([...got.terms].sort(), JSON.stringify(text)).toEqual([...want.terms].sort());
    }
  });

  it.each([
    ["an empty text", ""],
    ["separators only", " .\n"],
    ["a separator on each end", ".a b."],
    ["a final sigma in context", "ΟΔΟΣ'Α ΟΔΟΣ"],
    ["a long token with a surrogate pair", "x".repeat(31) + "\u{1D400}yz"],
    ["a token far longer than the reader's first buffer", "Ab".repeat(3000) + " " + "\u{1D400}".repeat(500)],
    ["many distinct tokens", Array.from({ length: 3000 }, (_, k) => `w${k}`).join(" ")],
  ])("%s", (_label, text) => {
    const want = readTerms(text);
    const got = read(text);
    expect(got.length).toBe(want.length);
    expect([...got.terms].sort()).toEqual([...want.terms].sort());
  });
});
