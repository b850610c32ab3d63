import { GptEncoding } from "gpt-tokenizer/GptEncoding";
import { whenLeftAlone, type InputWindow } from "../../ui/shell/leftAlone";
import { asciiPieceEnd, isAscii } from "./asciiPieces";

/** Counts `o200k_base` tokens. Synchronous; 0 for an empty text; never throws. */
export interface TokenCounter {
  count(text: string | null | undefined): number;
}

// Document texts may hold the encoding's special markers ("<|endoftext|>" and the
// like). The encoder's default refuses such a text; an empty disallowed set makes it
// count the markers as the ordinary characters they are in a document.
const ORDINARY_TEXT = { disallowedSpecial: new Set<string>() };

const utf8 = new TextEncoder();

let encoder: GptEncoding | null = null;
let loading: Promise<void> | null = null;
let failed = false;
const settledListeners = new Set<() => void>();

/**
 * Loads the encoding's tables, a few megabytes in a JSON file of their own, and builds the
 * encoder once: a second or so of the page's thread, and short-lived objects that a page left
 * alone keeps until its collector next runs, so the window starts it only when a view first
 * counts; tests and benchmarks await it before counting. A failed load may
 * be tried again, and a released encoder is built again the same way.
 */
export function loadTokenEncoder(): Promise<void> {
  loading ??= import("virtual:token-ranks")
    .then(({ default: loadRanks }) => loadRanks())
    .then(inNextTask)
    .then(
      (ranks) => {
        encoder ??= GptEncoding.getEncodingApi("o200k_base", () => ranks);
        failed = false;
        settledListeners.forEach((l) => l());
      },
      (err: unknown) => {
        loading = null;
        failed = true;
        settledListeners.forEach((l) => l());
        throw err;
      },
    );
  return loading;
}

// The table's parse and the encoder's build each hold the page's thread for a few hundred
// milliseconds in a big workspace; run in one task they made one stall of both, so the build
// waits for the next task and the page draws or answers a key in between. The next task comes
// as a message on a channel of its own rather than a timer, which a test's held clock would stop.
function inNextTask<T>(value: T): Promise<T> {
  return new Promise((resolve) => {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = () => {
      port1.close();
      port2.close();
      resolve(value);
    };
    port2.postMessage(null);
  });
}

/** Whether counts are exact yet: true once `loadTokenEncoder` has finished. */
export function tokenEncoderReady(): boolean {
  return encoder !== null;
}

/**
 * Whether counts are final: the encoder is in, or its load failed and counts stay the safe
 * upper bound. Views that show counts wait for this rather than show a bound as a count.
 */
export function tokenCountsSettled(): boolean {
  return encoder !== null || failed;
}

/** Calls `listener` whenever a load of the encoder ends; returns the unsubscribe. */
export function onTokenCountsSettled(listener: () => void): () => void {
  settledListeners.add(listener);
  return () => void settledListeners.delete(listener);
}

/** How long the window must have had no key or press before the encoder loads unasked. */
export const ENCODER_AFTER_INPUT_MS = 3000;

/**
 * Loads the encoder once no key or press has come for `ENCODER_AFTER_INPUT_MS` and `busy`
 * (a workspace being opened) says no: its load is one long task, which an open or a typed
 * key should not wait behind. A view that counts before then loads it at once.
 */
export function loadTokenEncoderWhenIdle(busy: () => boolean = () => false, win: InputWindow = window): void {
  if (loading || encoder) return;
  whenLeftAlone(ENCODER_AFTER_INPUT_MS, () => void (loading || encoder || loadTokenEncoder().catch(() => undefined)), busy, win);
}

/** Empties the encoder's own cache of merged pieces, so a measurement starts cold. */
export function clearTokenEncoderCache(): void {
  encoder?.clearMergeCache();
}

/**
 * Lets go of the built encoder (its table of ranks is a Map of some 200,000 pieces, about
 * 20 MB of the page), so counts are the safe bound again until `loadTokenEncoder` builds it
 * anew; listeners hear that counts are no longer final. For when no view has counted for a
 * while: the next view that counts says so until the encoder is back.
 */
export function releaseTokenEncoder(): void {
  if (!encoder) return;
  encoder = null;
  loading = null;
  settledListeners.forEach((l) => l());
}

function countTokens(text: string): number {
  return encoder!.countTokens(text, ORDINARY_TEXT);
}

/**
 * One piece of the split. A piece never holds a whole special marker (a marker mixes
 * punctuation and letters, which the split always parts), so the encoder's default
 * settings count it the same, without building the settings for an empty disallowed set
 * on every call: that was most of the cost of a piece met for the first time.
 */
function countPiece(piece: string): number {
  try {
    return encoder!.countTokens(piece);
  } catch {
    return countTokens(piece);
  }
}

// Longer pieces (a run of one letter, a long number-free word) are rare and are
// counted by the encoder each time rather than held here.
const LONGEST_KEPT_PIECE = 64;
const MAX_KEPT_PIECES = 1 << 16;
const FIRST_SLOTS = 1 << 10;

/**
 * Token counts of the ASCII pieces this counter has met, looked up by the piece's
 * characters in place, so a piece met before is neither cut out of its text nor
 * hashed as a string. A piece's count is a fixed property of the encoding; this only
 * spares asking the encoder again. The table stays at most half full and starts over
 * once it holds `MAX_KEPT_PIECES`.
 */
class PieceCounts {
  private hashes = new Int32Array(FIRST_SLOTS);
  private counts = new Int32Array(FIRST_SLOTS);
  private pieces: (string | undefined)[] = new Array<string | undefined>(FIRST_SLOTS).fill(undefined);
  private mask = FIRST_SLOTS - 1;
  private size = 0;

  count(text: string, start: number, end: number): number {
    // Every single byte is a token of its own.
    if (end - start === 1) return 1;
    if (end - start > LONGEST_KEPT_PIECE) return countTokens(text.slice(start, end));
    let h = 0x811c9dc5;
    for (let i = start; i < end; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
    let slot = h & this.mask;
    for (;;) {
      const piece = this.pieces[slot];
      if (piece === undefined) break;
      if (this.hashes[slot] === h && samePiece(piece, text, start, end)) return this.counts[slot];
      slot = (slot + 1) & this.mask;
    }
    const piece = copyOf(text, start, end);
    const tokens = countPiece(piece);
    this.add(piece, h, tokens);
    return tokens;
  }

  private add(piece: string, h: number, tokens: number) {
    if (this.size === MAX_KEPT_PIECES) this.resize(FIRST_SLOTS, false);
    else if (2 * (this.size + 1) > this.pieces.length) this.resize(this.pieces.length * 2, true);
    let slot = h & this.mask;
    while (this.pieces[slot] !== undefined) slot = (slot + 1) & this.mask;
    this.pieces[slot] = piece;
    this.hashes[slot] = h;
    this.counts[slot] = tokens;
    this.size++;
  }

  private resize(slots: number, keep: boolean) {
    const { pieces, hashes, counts } = this;
    this.pieces = new Array<string | undefined>(slots).fill(undefined);
    this.hashes = new Int32Array(slots);
    this.counts = new Int32Array(slots);
    this.mask = slots - 1;
    this.size = 0;
    if (!keep) return;
    for (let i = 0; i < pieces.length; i++) {
      const piece = pieces[i];
      if (piece !== undefined) this.add(piece, hashes[i], counts[i]);
    }
  }
}

// A slice may share its text's storage, and a kept piece would then hold on to the
// whole document it came from; a piece built from its character codes holds nothing.
const codes: number[] = [];
function copyOf(text: string, start: number, end: number): string {
  codes.length = 0;
  for (let i = start; i < end; i++) codes.push(text.charCodeAt(i));
  return String.fromCharCode(...codes);
}

function samePiece(piece: string, text: string, start: number, end: number): boolean {
  if (piece.length !== end - start) return false;
  for (let i = 0; i < piece.length; i++) if (piece.charCodeAt(i) !== text.charCodeAt(start + i)) return false;
  return true;
}

function countAscii(text: string, pieces: PieceCounts): number {
  let tokens = 0;
  for (let start = 0; start < text.length; ) {
    const end = asciiPieceEnd(text, start);
    tokens += pieces.count(text, start, end);
    start = end;
  }
  return tokens;
}

/**
 * The counter over gpt-tokenizer's `o200k_base` encoding. ASCII texts are split here
 * and counted piece by piece; any other text goes to the encoder whole. Until the encoder
 * is loaded, and should the encoder ever fail, a count is the text's UTF-8 length: a
 * byte-pair token covers at least one byte, so that bound keeps budget checks on the safe
 * side. Views that show counts wait for `tokenCountsSettled` (`useTokenCounts`).
 */
export function createTokenCounter(): TokenCounter {
  const pieces = new PieceCounts();
  return {
    count(text) {
      if (!text) return 0;
      // The counter is called while views draw, so it must answer.
      if (!encoder) return utf8.encode(text).length;
      try {
        return isAscii(text) ? countAscii(text, pieces) : countTokens(text);
      } catch {
        return utf8.encode(text).length;
      }
    },
  };
}
