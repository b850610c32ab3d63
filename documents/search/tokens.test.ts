import MiniSearch from "minisearch";
import { describe, expect, it } from "vitest";
import { seededRng } from "../testing/genWorkspace";
import { tokenize } from "./tokens";

const library: (text: string) => string[] = MiniSearch.getDefault("tokenize");

// Word characters, ASCII and Unicode separators, astral letters and punctuation,
// and surrogate halves standing alone.
const PIECES = ["a", "Zé", "9", " ", "\n", "\r\n", "\t", ".", "-", "'", "_", "\u00a0", "\u2028", "\u3000", "、", "字", "😀", "\u{10100}", "\u{1d400}", "\ud800", "\udc00", "\u0301", "[[", "]]", "#"];

describe("tokenize", () => {
  it.each(["", " ", "a", " a ", "a  b", "..a..", "\n", "x\u{10100}y", "\ud800a", "a\udc00", "😀😀 a", "e\u0301t\u00e9"])(
    "splits %j as the library does",
    (text) => {
      expect(tokenize(text)).toEqual(library(text));
    },
  );

  it("splits random mixtures as the library does", () => {
    const rng = seededRng(42);
    for (let run = 0; run < 2000; run++) {
      let text = "";
      const length = Math.floor(rng() * 14);
      for (let i = 0; i < length; i++) text += PIECES[Math.floor(rng() * PIECES.length)];
      expect(tokenize(text), JSON.stringify(text)).toEqual(library(text));
    }
  });
});
