// Token counting in the page: unseen markdown counted by the app's counter, against the split
// regex alone and the WebAssembly port of the reference encoder over the same text.
import { O200K_TOKEN_SPLIT_REGEX } from "gpt-tokenizer/encodingParams/constants";
import { Tiktoken, init } from "tiktoken/init";
import o200k from "tiktoken/encoders/o200k_base.json";
import { clearTokenEncoderCache, createTokenCounter, loadTokenEncoder } from "../../ai/tokens/tokenCounter";
import { computeStats } from "../../ai/context/stats";

declare const __TIKTOKEN_WASM_BASE64__: string;

function markdown(seed: number, tokensWanted: number): string {
  // Seeded words so every run counts text no cache has seen.
  let x = seed >>> 0 || 1;
  const rnd = () => ((x = (x * 1103515245 + 12345) >>> 0) / 4294967296);
  const syll = ["ka", "lo", "mi", "ren", "tus", "vo", "dra", "pel", "ix", "om", "quen", "sal"];
  const word = () => Array.from({ length: 1 + Math.floor(rnd() * 3) }, () => syll[Math.floor(rnd() * syll.length)]).join("");
  const out: string[] = [];
  let approx = 0;
  let n = 0;
  while (approx < tokensWanted) {
    n++;
    const line =
      n % 17 === 0
        ? `## ${word()} ${word()} ${n}`
        : n % 11 === 0
          ? `- [[${word()}-${n}]] links to \`${word()}()\` and **${word()}**`
          : Array.from({ length: 12 }, word).join(" ") + `, ${Math.floor(rnd() * 10000)}.`;
    out.push(line);
    approx += line.length / 3.2;
  }
  return out.join("\n");
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function tiktokenEncoder() {
  const bytes = Uint8Array.from(atob(__TIKTOKEN_WASM_BASE64__), (c) => c.charCodeAt(0));
  await init((imports) => WebAssembly.instantiate(bytes, imports));
  return new Tiktoken(o200k.bpe_ranks, o200k.special_tokens, o200k.pat_str);
}

export async function run(rounds: number) {
  await loadTokenEncoder();
  const enc = await tiktokenEncoder();
  const count: number[] = [];
  const split: number[] = [];
  const tik: number[] = [];
  let tokens = 0;
  let chars = 0;
  for (let i = 0; i < rounds; i++) {
    const text = markdown(1000 + i, 200_000);
    chars = text.length;
    // A fresh counter as well as an empty merge cache: the counter keeps the counts
    // of pieces it has met, and every round must count text it has not seen.
    clearTokenEncoderCache();
    const counter = createTokenCounter();
    let t = performance.now();
    tokens = counter.count(text);
    count.push(performance.now() - t);
    t = performance.now();
    text.match(O200K_TOKEN_SPLIT_REGEX);
    split.push(performance.now() - t);
    const other = markdown(5000 + i, 200_000);
    t = performance.now();
    enc.encode_ordinary(other);
    tik.push(performance.now() - t);
  }
  // Statistics over 500 documents of 200,000 tokens in all, against one count of the joined text.
  // Medians of alternating rounds, as for counting above: with one sample of each, at a timer
  // resolution of a millisecond, the same code gave ratios from 1.5 to 4.8 on a busy machine.
  // Each round counts with a fresh counter and an empty merge cache.
  const docs = Array.from({ length: 500 }, (_, i) => ({ relpath: `docs/d${i}.md`, type: "notes", raw: markdown(9000 + i, 400) }));
  const joined = docs.map((d) => d.raw).join("\n\n");
  const stats: number[] = [];
  const joinedCount: number[] = [];
  for (let i = 0; i < rounds; i++) {
    clearTokenEncoderCache();
    const statsCounter = createTokenCounter();
    let t = performance.now();
    computeStats(docs, (text) => statsCounter.count(text));
    stats.push(performance.now() - t);
    clearTokenEncoderCache();
    const joinedCounter = createTokenCounter();
    t = performance.now();
    joinedCounter.count(joined);
    joinedCount.push(performance.now() - t);
  }
  enc.free();
  return {
    chars,
    tokens,
    countMs: median(count),
    splitMs: median(split),
    tiktokenMs: median(tik),
    statsMs: median(stats),
    joinedMs: median(joinedCount),
  };
}
