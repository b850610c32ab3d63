// The composer's selection and bundle rules as pure functions over plain lists, and the
// per-document token cache. The controller calls these; the stores only hold the results.
import { sameText } from "../../documents";
import type { ContextBundle, ContextDoc } from "../ports";
import type { ContextDelta } from "../context/delta";
import { contextBudget } from "../context/assemble";
import { formatTokens } from "../models/modelTable";

/** Appends a path that is not selected, removes one that is. */
export function toggleSelection(selection: readonly string[], relpath: string): string[] {
  return selection.includes(relpath) ? selection.filter((p) => p !== relpath) : [...selection, relpath];
}

/** The selection a bundle loads into: its paths that still name a document, in bundle order. */
export function bundleSelection(bundle: ContextBundle, existing: ReadonlySet<string>): string[] {
  // A hand-edited file may list a path twice; the selection never holds duplicates.
  return [...new Set(bundle.filePaths)].filter((p) => existing.has(p));
}

/** Saving under a name drops any bundle of that name and appends the new one at the end. */
export function saveBundleIn(bundles: readonly ContextBundle[], name: string, selection: readonly string[]): ContextBundle[] {
  return [...bundles.filter((b) => b.name !== name), { name, filePaths: [...selection] }];
}

export function deleteBundleFrom(bundles: readonly ContextBundle[], name: string): ContextBundle[] {
  return bundles.filter((b) => b.name !== name);
}

/** Bundles written back by the rename flow come as loose records; keep the ones we can show. */
export function asBundles(records: readonly Record<string, unknown>[]): ContextBundle[] {
  return records.flatMap((r) =>
    typeof r.name === "string"
      ? [{ name: r.name, filePaths: Array.isArray(r.filePaths) ? r.filePaths.filter((p): p is string => typeof p === "string") : [] }]
      : [],
  );
}

/** Past this many entries a miss empties the cache before it stores its count. */
export const TOKEN_CACHE_LIMIT = 2_000;

/**
 * Token counts keyed by the whole text: equal texts share an entry and a saved edit is
 * counted afresh. Emptied whole rather than trimmed, so a lookup stays a plain map read.
 */
export class TokenCache {
  private readonly counts = new Map<string, number>();
  // A record's text never changes, so its count is kept by the record too: a row drawn again
  // then needs no text, which for a document the page has let go of is read back from its file.
  private readonly byDoc = new WeakMap<object, number>();
  constructor(private readonly count: (text: string) => number) {}

  tokensOfDoc(doc: { raw: string }): number {
    let tokens = this.byDoc.get(doc);
    if (tokens === undefined) this.byDoc.set(doc, (tokens = this.tokensOf(doc.raw)));
    return tokens;
  }

  get size(): number {
    return this.counts.size;
  }

  tokensOf(text: string): number {
    const hit = this.counts.get(text);
    if (hit !== undefined) return hit;
    if (this.counts.size > TOKEN_CACHE_LIMIT) this.counts.clear();
    const tokens = this.count(text);
    this.counts.set(text, tokens);
    return tokens;
  }
}

/**
 * Each picked document's change against its newest snapshot, asked once per text: a save writes
 * a snapshot and a new text, so a text asked about before has the same answer. Entries of
 * documents no longer picked are let go.
 */
export class DeltaCache {
  // The record each answer was asked for: a text the page has let go of is compared by its
  // length and hash, without reading it back.
  private readonly known = new Map<string, { doc: ContextDoc; delta: ContextDelta | null; asked: number }>();
  private asked = 0;

  /** The deltas of `docs` by relpath; rejects when any document's answer fails. */
  async deltasOf(docs: readonly ContextDoc[], ask: (doc: ContextDoc) => Promise<ContextDelta | null>): Promise<ReadonlyMap<string, ContextDelta>> {
    const asked = ++this.asked;
    const answered = (d: ContextDoc) => {
      const known = this.known.get(d.relpath);
      return known !== undefined && sameText(known.doc, d);
    };
    const missing = docs.filter((d) => !answered(d));
    const answers = await Promise.all(missing.map(ask));
    missing.forEach((d, i) => {
      // An answer to an earlier question does not replace a later one's.
      const known = this.known.get(d.relpath);
      if (!known || !sameText(known.doc, d) || known.asked < asked) this.known.set(d.relpath, { doc: d, delta: answers[i], asked });
    });
    const picked = new Set(docs.map((d) => d.relpath));
    for (const relpath of this.known.keys()) if (!picked.has(relpath)) this.known.delete(relpath);
    const deltas = new Map<string, ContextDelta>();
    for (const d of docs) {
      const known = this.known.get(d.relpath);
      if (known?.delta && sameText(known.doc, d)) deltas.set(d.relpath, known.delta);
    }
    return deltas;
  }
}

const plural = (n: number, word: string) => `${word}${n === 1 ? "" : "s"}`;

/** The meter's fill in percent: capped at 100 while the statistics show the true share. */
export function meterPercent(totalTokens: number): number {
  return Math.min(100, (totalTokens / contextBudget) * 100);
}

/** "tokens · 12.5% of 200K context · 3 docs" */
export function meterLabel(totalTokens: number, selected: number): string {
  return `tokens · ${meterPercent(totalTokens).toFixed(1)}% of 200K context · ${selected} ${plural(selected, "doc")}`;
}

/** A fraction as the statistics print it: "12.5%". */
export function percentText(fraction: number): string {
  return `${(fraction * 100).toFixed(1)}%`;
}

/** The last segment of a relpath, as the statistics name a document. */
export function docLabel(relpath: string): string {
  return relpath.slice(relpath.lastIndexOf("/") + 1);
}

export const copiedToast = (tokens: number) => `Copied ${formatTokens(tokens)} tokens`;
export const noProjectToast = (tokens: number) =>
  `No project folder connected — copied ${formatTokens(tokens)} tokens to clipboard. Connect one in Product settings to hand off into your codebase.`;
export const noCliToast = (tokens: number) =>
  `Claude CLI not found — copied ${formatTokens(tokens)} tokens to clipboard. Set its path in Settings.`;
export const handedToast = (tokens: number) => `Handed ${formatTokens(tokens)} tokens to the agent`;
