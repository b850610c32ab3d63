// Where the index's words begin and end. The library's tokeniser splits at runs of line
// breaks, spaces and punctuation; ours splits there too, and further:
// - at the markdown marks that are symbols rather than punctuation (backtick, `|`, `<`, `>`),
//   so the first word of inline code, a link alias and a word after an html tag stand alone;
// - inside a run of a script written without spaces (Han, Hiragana, Katakana, Thai, Lao,
//   Khmer, Myanmar), at the word boundaries of the platform's word segmenter, whose
//   dictionaries know these languages' words, on the index and the query side alike;
// - a run of Hangul syllables of three or more is indexed also from each later syllable on
//   (suffixes of two syllables or more), so a noun glued to the word before it, as Korean
//   compounds are written, is found by its start; queries keep their words whole.
// A token with none of these characters and marks is split exactly as the library splits it.

/** The library's separators and the markdown marks: a run of them ends a token. */
export const SEPARATOR = /^[\n\r\p{Z}\p{P}`|<>]$/u;
const SPLIT = /[\n\r\p{Z}\p{P}`|<>]+/u;

const SEGMENTED = /[\p{scx=Han}\p{scx=Hiragana}\p{scx=Katakana}\p{scx=Thai}\p{scx=Lao}\p{scx=Khmer}\p{scx=Myanmar}\u200b]/u;
const HANGUL_FIRST = 0xac00;
const HANGUL_LAST = 0xd7a3;
/** Characters that send a token through `splitToken`. */
const SPECIAL = /[\p{scx=Han}\p{scx=Hiragana}\p{scx=Katakana}\p{scx=Thai}\p{scx=Lao}\p{scx=Khmer}\p{scx=Myanmar}\u200b\uac00-\ud7a3]/u;

const PLAIN = 0;
const SEGMENT = 1;
const HANGUL = 2;

let kinds: Uint8Array | null = null;
const astralKinds = new Map<number, number>();

/** Per UTF-16 unit: `SEGMENT`, `HANGUL`, or `PLAIN`. */
function kindTable(): Uint8Array {
  if (kinds) return kinds;
  kinds = new Uint8Array(0x10000);
  for (let c = 0; c < 0x10000; c++) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    if (c >= HANGUL_FIRST && c <= HANGUL_LAST) kinds[c] = HANGUL;
    else if (SEGMENTED.test(String.fromCharCode(c))) kinds[c] = SEGMENT;
  }
  return kinds;
}

/** The kind of the character at `i` and its width in units. */
function kindAt(text: string, i: number, to: number): { kind: number; width: number } {
  const c = text.charCodeAt(i);
  if (c >= 0xd800 && c <= 0xdbff && i + 1 < to) {
    const d = text.charCodeAt(i + 1);
    if (d >= 0xdc00 && d <= 0xdfff) {
      const codePoint = ((c - 0xd800) << 10) + (d - 0xdc00) + 0x10000;
      let kind = astralKinds.get(codePoint);
      if (kind === undefined) astralKinds.set(codePoint, (kind = SEGMENTED.test(String.fromCodePoint(codePoint)) ? SEGMENT : PLAIN));
      return { kind, width: 2 };
    }
  }
  return { kind: kindTable()[c], width: 1 };
}

/** Whether a token needs `splitToken`: it holds a character of a segmented script or a Hangul syllable. */
export function isSpecialUnit(c: number): boolean {
  return kindTable()[c] !== PLAIN || (c >= 0xd800 && c <= 0xdbff);
}

type Segmenter = { segment(text: string): Iterable<{ segment: string; index: number }> };
let segmenter: Segmenter | null | undefined;

// One segmenter for every text, with no language of its own: the scripts' dictionaries are
// chosen by the characters, and the index must not depend on the user's locale.
function wordSegmenter(): Segmenter | null {
  if (segmenter !== undefined) return segmenter;
  const Ctor = (Intl as unknown as { Segmenter?: new (locale: string, options: { granularity: "word" }) => Segmenter }).Segmenter;
  segmenter = typeof Ctor === "function" ? new Ctor("und", { granularity: "word" }) : null;
  return segmenter;
}

/**
 * Calls `emit(from, to)` for each word of the token `text[from..to)` (which holds no
 * separator): its plain pieces as they stand, each run of a segmented script cut into the
 * segmenter's words, each run of Hangul syllables whole and, unless `query`, also from each
 * later syllable on while two or more are left.
 */
export function splitToken(text: string, from: number, to: number, query: boolean, emit: (from: number, to: number) => void): void {
  let i = from;
  while (i < to) {
    const start = i;
    const { kind } = kindAt(text, i, to);
    while (i < to) {
      const at = kindAt(text, i, to);
      if (at.kind !== kind) break;
      i += at.width;
    }
    if (kind === PLAIN) emit(start, i);
    else if (kind === HANGUL) {
      emit(start, i);
      if (!query) for (let k = start + 1; k <= i - 2; k++) emit(k, i);
    } else {
      const words = wordSegmenter();
      if (!words) emit(start, i);
      else segmentRun(words, text, start, i, emit);
    }
  }
}

/**
 * The segmenter's time per character grows with the length of what it is given (a run of
 * a hundred thousand Thai characters takes minutes), so a long run is read in pieces of
 * `SEGMENT_CHUNK` units. The words of a piece's last `SEGMENT_MARGIN` units are read again
 * at the start of the next one: a dictionary's choice of a word depends on what follows it.
 */
const SEGMENT_CHUNK = 256;
const SEGMENT_MARGIN = 64;

function segmentRun(words: Segmenter, text: string, from: number, to: number, emit: (from: number, to: number) => void): void {
  let at = from;
  while (at < to) {
    let end = Math.min(to, at + SEGMENT_CHUNK);
    const high = text.charCodeAt(end - 1);
    if (end < to && high >= 0xd800 && high <= 0xdbff) end -= 1;
    let next = at;
    for (const { segment, index } of words.segment(text.slice(at, end))) {
      const wordFrom = at + index;
      const wordTo = wordFrom + segment.length;
      // A piece of one long word still moves on by that word.
      if (end < to && wordTo > end - SEGMENT_MARGIN && next > at) break;
      emit(wordFrom, wordTo);
      next = wordTo;
    }
    at = next;
  }
}

function tokens(text: string, query: boolean): string[] {
  const out: string[] = [];
  for (const token of text.split(SPLIT)) {
    if (!SPECIAL.test(token)) out.push(token);
    else splitToken(token, 0, token.length, query, (a, b) => out.push(token.slice(a, b)));
  }
  return out;
}

/** The tokens the index takes from a text, before lower-casing (an empty one where a separator ends it, as the library's split gives). */
export function indexTokens(text: string): string[] {
  return tokens(text, false);
}

/** The tokens of a query: as `indexTokens`, with Hangul words kept whole. */
export function queryTokens(text: string): string[] {
  return tokens(text, true);
}
