// The o200k split of a pure-ASCII text, scanned by hand. The library splits with a
// Unicode regex and hands back every piece as a new string; the counter then hashes
// each one to find its count. Here the pieces stay offsets into the text, so a piece
// seen before costs no allocation at all. Only ASCII is handled: its letter, digit
// and space classes are the same in every Unicode version, so this split equals the
// library's pattern exactly, while any other character goes to the library itself.

const UPPER = 1;
const LOWER = 2;
const DIGIT = 4;
/** \p{White_Space} within ASCII: tab, line feed, vertical tab, form feed, CR, space. */
const SPACE = 8;
const LINE_BREAK = 16;
/** Neither space, letter nor digit: punctuation, symbols and control characters. */
const OTHER = 32;
const LETTER = UPPER | LOWER;
/** Characters that may not open a word piece as its one leading character. */
const NO_PREFIX = LETTER | DIGIT | LINE_BREAK;

const CLASS = new Uint8Array(128);
for (let c = 0; c < 128; c++) {
  if (c >= 65 && c <= 90) CLASS[c] = UPPER;
  else if (c >= 97 && c <= 122) CLASS[c] = LOWER;
  else if (c >= 48 && c <= 57) CLASS[c] = DIGIT;
  else if (c === 10 || c === 13) CLASS[c] = SPACE | LINE_BREAK;
  else if ((c >= 9 && c <= 12) || c === 32) CLASS[c] = SPACE;
  else CLASS[c] = OTHER;
}

const APOSTROPHE = 39;
const SLASH = 47;
const BLANK = 32;

const NON_ASCII = /[^\x00-\x7f]/;

/** Whether `asciiPieceEnd` may split this text. */
export function isAscii(text: string): boolean {
  return !NON_ASCII.test(text);
}

const classAt = (text: string, i: number) => CLASS[text.charCodeAt(i)];

/** The end of an optional contraction ('s 'd 'm 't 'll 've 're, any case) at `at`. */
function afterContraction(text: string, at: number, n: number): number {
  if (at + 1 >= n || text.charCodeAt(at) !== APOSTROPHE) return at;
  const a = text.charCodeAt(at + 1) | 32;
  // s, d, m, t
  if (a === 115 || a === 100 || a === 109 || a === 116) return at + 2;
  if (at + 2 >= n) return at;
  const b = text.charCodeAt(at + 2) | 32;
  // ll, ve, re
  if ((a === 108 && b === 108) || (a === 118 && b === 101) || (a === 114 && b === 101)) return at + 3;
  return at;
}

/**
 * Where the piece that starts at `start` ends, for a text of ASCII characters only.
 * The alternatives are tried in the pattern's order, each taking its greedy match:
 * a word with an optional leading non-letter (upper-case run then lower-case run, or
 * an upper-case run alone, then a contraction), up to three digits, a punctuation run
 * with an optional leading space and its trailing line breaks and slashes, white
 * space up to its last line break, white space short of the last character before a
 * non-space, and a single white-space character.
 */
export function asciiPieceEnd(text: string, start: number): number {
  const n = text.length;
  const first = classAt(text, start);

  // A word piece: its letters begin after the one allowed leading character.
  const letters = first & NO_PREFIX ? start : start + 1;
  if ((first & NO_PREFIX) === 0 || first & LETTER) {
    let upperEnd = letters;
    while (upperEnd < n && classAt(text, upperEnd) & UPPER) upperEnd++;
    if (upperEnd < n && classAt(text, upperEnd) & LOWER) {
      let lowerEnd = upperEnd + 1;
      while (lowerEnd < n && classAt(text, lowerEnd) & LOWER) lowerEnd++;
      return afterContraction(text, lowerEnd, n);
    }
    if (upperEnd > letters) return afterContraction(text, upperEnd, n);
  }

  if (first & DIGIT) {
    let end = start + 1;
    while (end < n && end - start < 3 && classAt(text, end) & DIGIT) end++;
    return end;
  }

  // Punctuation, after at most one plain space.
  let marks = start;
  if (text.charCodeAt(start) === BLANK && start + 1 < n && classAt(text, start + 1) & OTHER) marks = start + 1;
  if (classAt(text, marks) & OTHER) {
    let end = marks + 1;
    while (end < n && classAt(text, end) & OTHER) end++;
    while (end < n) {
      const c = text.charCodeAt(end);
      if (c !== 10 && c !== 13 && c !== SLASH) break;
      end++;
    }
    return end;
  }

  // White space: every other ASCII character is a space here.
  let end = start;
  let lastBreak = -1;
  while (end < n) {
    const k = classAt(text, end);
    if (!(k & SPACE)) break;
    if (k & LINE_BREAK) lastBreak = end;
    end++;
  }
  if (lastBreak >= 0) return lastBreak + 1;
  if (end === n || end - start === 1) return end;
  return end - 1;
}
