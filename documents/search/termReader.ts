// Reads a text's terms as the index's tokeniser (words.ts) and the library's lower-casing
// make them, from the text's characters: no string per token, one table per text. Tokens
// end at runs of line breaks, spaces, punctuation and markdown marks; a token with a
// character of a script written without spaces or a Hangul syllable is split further by
// `splitToken`. Each token is lower-cased. A token whose every unit lower-cases to one unit
// on its own (nearly every token) is lower-cased here by table; any other (a capital sigma,
// whose lower case depends on what follows, a dotted capital I, surrogate pairs) is made
// into a string and lower-cased by the library's own function.
import { isSpecialUnit, SEPARATOR, splitToken, startText } from "./words";

let separator: Uint8Array | null = null;
/** Per UTF-16 unit: its lower case, where `plain` says it is one unit whatever stands around it. */
let lower: Uint16Array | null = null;
let plain: Uint8Array | null = null;
const astralSeparator = new Map<number, boolean>();

function tables(): void {
  if (separator) return;
  separator = new Uint8Array(0x10000);
  lower = new Uint16Array(0x10000);
  plain = new Uint8Array(0x10000);
  for (let c = 0; c < 0x10000; c++) {
    const char = String.fromCharCode(c);
    if (c < 0xd800 || c > 0xdfff) separator[c] = SEPARATOR.test(char) ? 1 : 0;
    const low = char.toLowerCase();
    if (low.length === 1 && c !== 0x03a3 && (c < 0xd800 || c > 0xdfff)) {
      lower[c] = low.charCodeAt(0);
      plain[c] = 1;
    }
  }
}

function isAstralSeparator(codePoint: number): boolean {
  let known = astralSeparator.get(codePoint);
  if (known === undefined) astralSeparator.set(codePoint, (known = SEPARATOR.test(String.fromCodePoint(codePoint))));
  return known;
}

/** The units of the separator at `i` (2 for a surrogate pair), or 0 where none stands. */
function separatorWidth(text: string, i: number): number {
  const c = text.charCodeAt(i);
  if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
    const d = text.charCodeAt(i + 1);
    if (d >= 0xdc00 && d <= 0xdfff) return isAstralSeparator(((c - 0xd800) << 10) + (d - 0xdc00) + 0x10000) ? 2 : 0;
  }
  return separator![c] ? 1 : 0;
}

function hashRun(text: string, from: number, to: number): number {
  let h = 0x811c9dc5;
  for (let i = from; i < to; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
  return h >>> 0;
}

/**
 * Reads texts one at a time: `read` calls `term` once per distinct token with its term's
 * units in `units[0..length)` (valid during the call) and how many times the token stands
 * in the text (two tokens can give one term: "Sync" and "sync"), and returns the text's
 * field length: its number of distinct tokens before lower-casing, the empty token the
 * split makes at a separator on either end included.
 */
export class TermReader {
  units = new Uint16Array(64);
  readonly #lowerCase: (token: string) => string;
  // The distinct tokens of the text being read: open addressing over first occurrences.
  #slots = new Int32Array(1024);
  #stamp = new Uint32Array(1024);
  #turn = 0;
  #from = new Uint32Array(512);
  #to = new Uint32Array(512);
  #count = new Uint32Array(512);
  #plain = new Uint8Array(512);

  /** `lowerCase` is the library's term processing of a token made into a string. */
  constructor(lowerCase: (token: string) => string) {
    this.#lowerCase = lowerCase;
    tables();
  }

  read(text: string, term: (units: Uint16Array, length: number, count: number) => void): number {
    if (text.length === 0) return 1;
    const tokens = this.#tokens(text);
    for (let t = 0; t < tokens; t++) {
      const from = this.#from[t];
      const to = this.#to[t];
      let length: number;
      let units = this.units;
      if (this.#plain[t]) {
        length = to - from;
        if (length > units.length) units = this.#room(length);
        for (let i = 0; i < length; i++) units[i] = lower![text.charCodeAt(from + i)];
      } else {
        const low = this.#lowerCase(text.slice(from, to));
        length = low.length;
        if (length > units.length) units = this.#room(length);
        for (let i = 0; i < length; i++) units[i] = low.charCodeAt(i);
      }
      if (length > 0) term(units, length, this.#count[t]);
    }
    return tokens + (separatorWidth(text, 0) > 0 || this.#endsWithSeparator(text) ? 1 : 0);
  }

  #room(length: number): Uint16Array<ArrayBuffer> {
    let size = this.units.length;
    while (size < length) size *= 2;
    return (this.units = new Uint16Array(size));
  }

  #endsWithSeparator(text: string): boolean {
    const n = text.length;
    const c = text.charCodeAt(n - 1);
    if (c >= 0xdc00 && c <= 0xdfff && n >= 2) {
      const h = text.charCodeAt(n - 2);
      if (h >= 0xd800 && h <= 0xdbff) return separatorWidth(text, n - 2) > 0;
    }
    return separator![c] === 1;
  }

  /** Finds the distinct tokens of `text` (first occurrence, count, whether plain); returns how many. */
  #tokens(text: string): number {
    const n = text.length;
    startText();
    this.#turn = (this.#turn + 1) >>> 0;
    if (this.#turn === 0) {
      this.#stamp.fill(0);
      this.#turn = 1;
    }
    let distinct = 0;
    let i = 0;
    while (i < n) {
      const width = separatorWidth(text, i);
      if (width) {
        i += width;
        continue;
      }
      const from = i;
      let simple = 1;
      let special = false;
      while (i < n) {
        const c = text.charCodeAt(i);
        if (separator![c]) break;
        if (c >= 0xd800 && c <= 0xdbff && separatorWidth(text, i)) break;
        simple &= plain![c];
        special ||= isSpecialUnit(c);
        i += 1;
      }
      if (!special) distinct = this.#note(text, from, i, simple, distinct);
      else {
        splitToken(text, from, i, false, (a, b) => {
          let pieceSimple = 1;
          for (let k = a; k < b; k++) pieceSimple &= plain![text.charCodeAt(k)];
          distinct = this.#note(text, a, b, pieceSimple, distinct);
        });
      }
    }
    return distinct;
  }

  #note(text: string, from: number, to: number, simple: number, distinct: number): number {
    if (2 * (distinct + 1) > this.#slots.length) this.#grow(text, distinct);
    const mask = this.#slots.length - 1;
    const length = to - from;
    for (let slot = hashRun(text, from, to) & mask; ; slot = (slot + 1) & mask) {
      if (this.#stamp[slot] !== this.#turn) {
        this.#stamp[slot] = this.#turn;
        this.#slots[slot] = distinct;
        if (distinct >= this.#from.length) this.#growTokens();
        this.#from[distinct] = from;
        this.#to[distinct] = to;
        this.#count[distinct] = 1;
        this.#plain[distinct] = simple;
        return distinct + 1;
      }
      const t = this.#slots[slot];
      const at = this.#from[t];
      if (this.#to[t] - at !== length) continue;
      let same = true;
      for (let k = 0; k < length && same; k++) same = text.charCodeAt(at + k) === text.charCodeAt(from + k);
      if (same) {
        this.#count[t] += 1;
        return distinct;
      }
    }
  }

  #grow(text: string, distinct: number): void {
    const size = this.#slots.length * 2;
    this.#slots = new Int32Array(size);
    this.#stamp = new Uint32Array(size);
    const mask = size - 1;
    for (let t = 0; t < distinct; t++) {
      let slot = hashRun(text, this.#from[t], this.#to[t]) & mask;
      while (this.#stamp[slot] === this.#turn) slot = (slot + 1) & mask;
      this.#stamp[slot] = this.#turn;
      this.#slots[slot] = t;
    }
  }

  #growTokens(): void {
    const size = this.#from.length * 2;
    const from = new Uint32Array(size);
    const to = new Uint32Array(size);
    const count = new Uint32Array(size);
    const simple = new Uint8Array(size);
    from.set(this.#from);
    to.set(this.#to);
    count.set(this.#count);
    simple.set(this.#plain);
    this.#from = from;
    this.#to = to;
    this.#count = count;
    this.#plain = simple;
  }
}
