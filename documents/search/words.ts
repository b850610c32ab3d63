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
      else if (i - start > WINDOW / 2) segmentRun(words, text, start, i, emit);
      else windowWords(words, text, start, i, emit);
    }
  }
}

// Each call of the segmenter costs far more than the characters it reads (tens of
// microseconds in the app's engine), and a note of Chinese has a run between every two marks
// of punctuation, so runs are not segmented one by one: the text from a run on, up to
// `WINDOW` units and cut where no run is open, is segmented once, and the runs inside it take
// their words from it, cut at their own ends. `startText` forgets the window, so that every
// reading of a text meets the same windows and makes the same words.
const WINDOW = 512;
let windowText: string | null = null;
let windowFrom = 0;
let windowTo = 0;
/** The window's segment ends, in order. */
let ends = new Int32Array(WINDOW + 1);
let endCount = 0;
let cursor = 0;

/** Starts the reading of a text: what follows takes no words from an earlier reading. */
export function startText(): void {
  windowText = null;
}

function windowWords(words: Segmenter, text: string, from: number, to: number, emit: (from: number, to: number) => void): void {
  if (windowText !== text || from < windowFrom || to > windowTo) {
    let end = Math.min(text.length, from + WINDOW);
    if (end < text.length) {
      // Back to a place after a character of no segmented run, not before this run's end.
      while (end > to) {
        const low = text.charCodeAt(end - 1);
        const high = text.charCodeAt(end - 2);
        const at = low >= 0xdc00 && low <= 0xdfff && high >= 0xd800 && high <= 0xdbff && end - 2 >= to ? end - 2 : end - 1;
        if (kindAt(text, at, text.length).kind !== SEGMENT) break;
        end = at;
      }
    }
    windowText = text;
    windowFrom = from;
    windowTo = end;
    endCount = 0;
    cursor = 0;
    for (const { segment, index } of words.segment(text.slice(from, end))) ends[endCount++] = from + index + segment.length;
  }
  while (cursor < endCount && ends[cursor] <= from) cursor++;
  let at = from;
  for (let k = cursor; k < endCount && ends[k] < to; k++) {
    emit(at, ends[k]);
    at = ends[k];
  }
  emit(at, to);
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

const SPLIT_ALL = new RegExp(SPLIT.source, "gu");

function tokens(text: string, query: boolean): string[] {
  const out: string[] = [];
  startText();
  // The library's split, by position: a token's runs are segmented within the whole text, as the term reader reads them.
  let from = 0;
  SPLIT_ALL.lastIndex = 0;
  for (;;) {
    const match = SPLIT_ALL.exec(text);
    const to = match ? match.index : text.length;
    const token = text.slice(from, to);
    if (!SPECIAL.test(token)) out.push(token);
    else splitToken(text, from, to, query, (a, b) => out.push(text.slice(a, b)));
    if (!match) break;
    from = match.index + match[0].length;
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
