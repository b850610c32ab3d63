// The index's default tokeniser without its regular expression. MiniSearch splits
// a text at runs of line breaks, Unicode space separators and punctuation; a
// Unicode-property split is most of the cost of reading 25 MB of documents in
// the webview. The scan below finds the same pieces, asking the library's own
// tokeniser once per distinct character whether that character separates words,
// so the two cannot drift apart.
import MiniSearch from "minisearch";

const libraryTokenize: (text: string) => string[] = MiniSearch.getDefault("tokenize");

const UNKNOWN = 0;
const SEPARATOR = 1;
const WORD = 2;

/** Per UTF-16 unit outside the surrogate range: UNKNOWN until first asked. */
const bmpClass = new Uint8Array(0x10000);
const astralClass = new Map<number, boolean>();

function separates(char: string): boolean {
  return libraryTokenize("a" + char + "a").length === 2;
}

function bmpSeparates(unit: number): boolean {
  let kind = bmpClass[unit];
  if (kind === UNKNOWN) bmpClass[unit] = kind = separates(String.fromCharCode(unit)) ? SEPARATOR : WORD;
  return kind === SEPARATOR;
}

function astralSeparates(codePoint: number): boolean {
  let known = astralClass.get(codePoint);
  if (known === undefined) astralClass.set(codePoint, (known = separates(String.fromCodePoint(codePoint))));
  return known;
}

/** UTF-16 units taken by the character at `at` when it separates words, else 0. */
function separatorWidth(text: string, at: number): number {
  const unit = text.charCodeAt(at);
  if (unit < 0xd800 || unit > 0xdfff) return bmpSeparates(unit) ? 1 : 0;
  // The split reads code points: a surrogate pair is one character, a lone half is its own.
  if (unit <= 0xdbff && at + 1 < text.length) {
    const low = text.charCodeAt(at + 1);
    if (low >= 0xdc00 && low <= 0xdfff) return astralSeparates(((unit - 0xd800) << 10) + (low - 0xdc00) + 0x10000) ? 2 : 0;
  }
  return bmpSeparates(unit) ? 1 : 0;
}

/** Separators among the ASCII units, as the library's tokeniser answers for each. */
const asciiSeparator = new Uint8Array(128);
for (let unit = 0; unit < 128; unit++) asciiSeparator[unit] = bmpSeparates(unit) ? 1 : 0;

const TOKEN_HASH_SEED = 0x811c9dc5 | 0;

/** Folds one UTF-16 unit into a token's hash (FNV-1a over units). */
const hashUnit = (hash: number, unit: number) => Math.imul(hash ^ unit, 0x01000193);

/** One more token of the text: its start and end offsets and the hash of its units. */
export type TokenVisitor = (start: number, end: number, hash: number) => void;

/**
 * Visits the pieces of `text` exactly as the default tokeniser returns them, in
 * order: the runs between separators, with an empty piece first when the text
 * opens with a separator and last when it closes with one ("" alone gives one).
 * Each comes with its hash, so a caller can find a known token without cutting
 * it out of the text.
 */
export function scanTokens(text: string, visit: TokenVisitor): void {
  const length = text.length;
  let start = 0;
  let hash = TOKEN_HASH_SEED;
  let at = 0;
  while (at < length) {
    const unit = text.charCodeAt(at);
    let width = unit < 0x80 ? asciiSeparator[unit] : separatorWidth(text, at);
    if (width === 0) {
      // The second half of a pair that does not separate is looked at alone next,
      // and a lone surrogate never separates (it is neither space nor punctuation).
      hash = hashUnit(hash, unit);
      at += 1;
      continue;
    }
    visit(start, at, hash);
    while (width > 0) {
      at += width;
      if (at >= length) break;
      const next = text.charCodeAt(at);
      width = next < 0x80 ? asciiSeparator[next] : separatorWidth(text, at);
    }
    start = at;
    hash = TOKEN_HASH_SEED;
  }
  visit(start, length, hash);
}
/** The default tokeniser's answer, for callers that want the strings. */
export function tokenize(text: string): string[] {
  const tokens: string[] = [];
  scanTokens(text, (start, end) => tokens.push(text.slice(start, end)));
  return tokens;
}
