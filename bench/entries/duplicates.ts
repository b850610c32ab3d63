// Duplicate passages at 5,000 generated documents in the page: the finder in the app's own
// Web Worker against splitting the same texts into blocks and shingles on the page's thread,
// with the longest stretch the page's thread was held while the finder worked.
import { genWorkspace } from "../../documents/testing/genWorkspace";
import { parseFrontmatter } from "../../documents/model/frontmatter";
import { DEFAULT_DUPLICATE_OPTIONS, findDuplicates, readCandidateBlocks, splitBlocks, wordShingles } from "../../documents/duplicates/duplicates";
import { ShingleReader } from "../../documents/duplicates/blockShingles";
import { createDuplicateFinder } from "../../documents/duplicates/duplicatesRun";
import { appScriptUrl } from "./appScripts";

const now = () => performance.now();

/** Splits every text into blocks and their shingles, as the finder must at the least. */
function splitAll(docs: ReturnType<typeof genWorkspace>): number {
  let shingles = 0;
  for (const d of docs) {
    for (const b of splitBlocks(parseFrontmatter(d.raw).body)) {
      if (b.words >= DEFAULT_DUPLICATE_OPTIONS.minWords) shingles += wordShingles(b.text, DEFAULT_DUPLICATE_OPTIONS.shingleSize).size;
    }
  }
  return shingles;
}

/** Splits every text as the finder itself does: blocks, and shingles as hashed runs of word numbers. */
function splitAsFinder(docs: ReturnType<typeof genWorkspace>): number {
  const reader = new ShingleReader(DEFAULT_DUPLICATE_OPTIONS.shingleSize);
  let runs = 0;
  for (const d of docs) for (const b of readCandidateBlocks(d.raw, reader, DEFAULT_DUPLICATE_OPTIONS)) runs += b.hashed.hashes.length;
  return runs;
}

/** The longest gap between turns of the page's event loop while `work` runs. */
async function longestHold<T>(work: () => Promise<T>): Promise<{ value: T; longestMs: number }> {
  let longest = 0;
  let last = now();
  let on = true;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const t = now();
    longest = Math.max(longest, t - last);
    last = t;
    if (on) channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
  try {
    return { value: await work(), longestMs: longest };
  } finally {
    on = false;
    channel.port1.close();
  }
}

export async function duplicatesCase(size: number) {
  const docs = genWorkspace({ seed: 13, docs: size });
  let t = now();
  const shingles = splitAll(docs);
  const splitMs = now() - t;
  t = now();
  splitAsFinder(docs);
  const ownSplitMs = now() - t;
  const finder = createDuplicateFinder(findDuplicates, await appScriptUrl("duplicatesWorker"));
  if (!finder.inWorker) throw new Error("no Web Worker in this page");
  const updates: string[] = [];
  t = now();
  const { value: report, longestMs } = await longestHold(() => finder.find(docs, (p) => updates.push(p.phase)));
  const findMs = now() - t;
  // A second run over the same texts, as after a save with the view open.
  t = now();
  await finder.find(docs, () => {});
  const againMs = now() - t;
  finder.close();
  return { size, shingles, splitMs, ownSplitMs, findMs, againMs, longestMs, groups: report.groups.length, progressUpdates: updates.length };
}
