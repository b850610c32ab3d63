import { O200K_TOKEN_SPLIT_REGEX } from "gpt-tokenizer/encodingParams/constants";
import { describe, expect, it } from "vitest";
import { asciiPieceEnd, isAscii } from "./asciiPieces";
import { tokenFixture } from "./tokenFixture";

const pieces = (text: string) => {
  const out: string[] = [];
  for (let start = 0; start < text.length; ) {
    const end = asciiPieceEnd(text, start);
    out.push(text.slice(start, end));
    start = end;
  }
  return out;
};
const libraryPieces = (text: string) => text.match(O200K_TOKEN_SPLIT_REGEX) ?? [];

describe("asciiPieceEnd", () => {
  it.each([
    ["Hello world", ["Hello", " world"]],
    ["HELLO world", ["HELLO", " world"]],
    ["HELLOworld", ["HELLOworld"]],
    ["don't DON'T I'll you're We'VE it'sx 'd", ["don't", " DON'T", " I'll", " you're", " We'VE", " it's", "x", " '", "d"]],
    ["x'q x'", ["x", "'q", " x", "'"]],
    ["1234567", ["123", "456", "7"]],
    ["a   b\t\tc", ["a", "  ", " b", "\t", "\tc"]],
    ["end   ", ["end", "   "]],
    ["a \n\n  b", ["a", " \n\n", " ", " b"]],
    ["x.\n/\nrest", ["x", ".\n/\n", "rest"]],
    [" ..a", [" ..", "a"]],
    ["\t.x", ["\t", ".x"]],
    ["\r\nCRLF\r\n", ["\r\n", "CRLF", "\r\n"]],
    ["\x00\x1f\x7fA\vb\fc", ["\x00\x1f\x7f", "A", "\vb", "\fc"]],
    ["<|endoftext|>", ["<|", "endoftext", "|>"]],
  ])("splits %j as the library does", (text, expected) => {
    expect(libraryPieces(text)).toEqual(expected);
    expect(pieces(text)).toEqual(expected);
  });

  it("splits the ASCII fixtures as the library does", () => {
    const ascii = tokenFixture.filter(isAscii);
    expect(ascii.length).toBeGreaterThan(5);
    for (const text of ascii) expect(pieces(text)).toEqual(libraryPieces(text));
  });

  it("splits seeded random ASCII as the library does", () => {
    let x = 7;
    const rnd = () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 4294967296;
    // Runs of one class and the marks the pattern treats apart, mixed with any ASCII.
    const atoms = ["a", "Zq", "QR", "'", "'s", "'LL", "'Ve", "'re", " ", "  ", "\t", "\n", "\r", "\v", "/", ".", "#", "12", "345", "\x00"];
    for (let k = 0; k < 20_000; k++) {
      let text = "";
      const length = Math.floor(rnd() * 24);
      for (let i = 0; i < length; i++) text += rnd() < 0.6 ? atoms[Math.floor(rnd() * atoms.length)] : String.fromCharCode(Math.floor(rnd() * 128));
      const ours = pieces(text);
      const theirs = libraryPieces(text);
      if (ours.join("\u0001") !== theirs.join("\u0001")) expect({ text, ours }).toEqual({ text, ours: theirs });
    }
  });

  it.each([["plain ascii", true], ["", true], ["caf\u00e9", false], ["\ud83d\udc4d", false], ["\x7f", true]] as const)(
    "takes %j as ASCII: %s",
    (text, ascii) => {
      expect(isAscii(text)).toBe(ascii);
    },
  );
});
