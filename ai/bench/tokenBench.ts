// Times counting text the counter has not seen against running the o200k split
// regex alone over the same text, to show how much of a count is the split and how
// much the byte-pair merging. Meant to run in the real webview as well as in node:
// which split pattern the tokenizer picks depends on the engine.

import { clearMergeCache } from "gpt-tokenizer/encoding/o200k_base";
import { O200K_TOKEN_SPLIT_REGEX } from "gpt-tokenizer/encodingParams/constants";
import { createTokenCounter } from "../tokens/tokenCounter";
import { tokenFixture } from "../tokens/tokenFixture";

/** Counting may cost this many times the split alone before the bench reports a miss. */
export const TOKEN_BENCH_GOAL = 20;

/**
 * Two texts of about 30k and 100k characters: plain ASCII prose, which every engine
 * splits with its native pattern, and the mixed-script fixture, which a browser
 * engine splits with the explicit-range pattern.
 */
export function tokenBenchTexts(): { ascii: string; mixed: string } {
  const ascii = Array.from(
    { length: 400 },
    (_, i) => `Section ${i}: the composer assembles docs, counts tokens and checks overlap ${i * 7}.`,
  ).join("\n");
  return { ascii, mixed: tokenFixture.join("\n\n").repeat(20) };
}

export interface TokenBenchResult {
  chars: number;
  tokens: number;
  pieces: number;
  rounds: number;
  /** Median milliseconds of one count with the merge cache emptied first. */
  countMs: number;
  /** Median milliseconds of the split regex alone. */
  splitMs: number;
  ratio: number;
  /** The engine's Unicode version as the tokenizer sees it; null in a browser. */
  unicodeVersion: string | null;
  /**
   * "native": the engine's own \p{…} classes always. "guarded": the native pattern
   * only for texts free of characters whose category the engine may disagree on,
   * else the long explicit-range pattern.
   */
  splitRegex: "native" | "guarded";
  /** Whether this text took the native (fast) pattern. */
  fastPathForText: boolean;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const now = () => globalThis.performance.now();

function unicodeVersion(): string | null {
  const p = (globalThis as { process?: { versions?: { unicode?: string } } }).process;
  return p?.versions?.unicode ?? null;
}

// The guarded regex keeps its guard as an ordinary property at run time; read it to
// tell which pattern this text gets. Without it, assume the explicit-range one.
function takesNativePattern(text: string): boolean {
  if (O200K_TOKEN_SPLIT_REGEX.constructor === RegExp) return true;
  const guard = (O200K_TOKEN_SPLIT_REGEX as unknown as { affected?: unknown }).affected;
  return guard instanceof RegExp ? !guard.test(text) : false;
}

export function tokenBench(text: string, rounds = 7): TokenBenchResult {
  const countTimes: number[] = [];
  const splitTimes: number[] = [];
  let tokens = 0;
  let pieces = 0;
  for (let i = 0; i < rounds; i++) {
    // A fresh counter too: it keeps the counts of the pieces it has met.
    clearMergeCache();
    const counter = createTokenCounter();
    const t0 = now();
    tokens = counter.count(text);
    const t1 = now();
    pieces = text.match(O200K_TOKEN_SPLIT_REGEX)?.length ?? 0;
    const t2 = now();
    countTimes.push(t1 - t0);
    splitTimes.push(t2 - t1);
  }
  clearMergeCache();
  const countMs = median(countTimes);
  const splitMs = median(splitTimes);
  return {
    chars: text.length,
    tokens,
    pieces,
    rounds,
    countMs,
    splitMs,
    ratio: splitMs > 0 ? countMs / splitMs : Number.POSITIVE_INFINITY,
    unicodeVersion: unicodeVersion(),
    splitRegex: O200K_TOKEN_SPLIT_REGEX.constructor === RegExp ? "native" : "guarded",
    fastPathForText: takesNativePattern(text),
  };
}

/** The raw figures, then the result line in the bench format. */
export function tokenBenchReport(name: string, r: TokenBenchResult, goal = TOKEN_BENCH_GOAL): string {
  return [
    `chars=${r.chars} tokens=${r.tokens} pieces=${r.pieces} rounds=${r.rounds}`,
    `count_ms=${r.countMs.toFixed(3)} split_ms=${r.splitMs.toFixed(3)}`,
    `unicode=${r.unicodeVersion ?? "unknown"} split_regex=${r.splitRegex} fast_path=${r.fastPathForText}`,
    `${name}: ratio=${r.ratio.toFixed(2)} goal<=${goal}`,
  ].join("\n");
}
