import type { ContextDoc } from "../ports";
import { assembleContext, contextFraction, type CountFn } from "./assemble";
import { overlappingPairs } from "./overlap";
import { readabilityOf, type DocReadability } from "./readability";

export interface DocShare {
  path: string;
  type: string;
  tokens: number;
  shareOfBundle: number;
}

export interface TypeShare {
  type: string;
  tokens: number;
  shareOfBundle: number;
  docCount: number;
}

export interface DocOverlap {
  a: string;
  b: string;
  jaccard: number;
  estWastedTokens: number;
}

export interface ComposerStats {
  totalTokens: number;
  contextFraction: number;
  docs: DocShare[];
  byType: TypeShare[];
  overlaps: DocOverlap[];
  estTotalWasted: number;
  readability: DocReadability[];
}

const byTokensDesc = <T extends { tokens: number }>(list: T[]): T[] =>
  list.sort((x, y) => y.tokens - x.tokens);

/**
 * The composition of a selection: its documents' section tokens in selection order, each with
 * its share of `total`, largest first (ties keep that order), and the same summed by type in
 * order of first appearance in that sorted list, largest first.
 */
export function compositionOf(sections: readonly Omit<DocShare, "shareOfBundle">[], total: number): { docs: DocShare[]; byType: TypeShare[] } {
  const share = (tokens: number) => (total === 0 ? 0 : tokens / total);
  const docs = byTokensDesc(sections.map((d) => ({ ...d, shareOfBundle: share(d.tokens) })));
  const types = new Map<string, TypeShare>();
  for (const d of docs) {
    const entry = types.get(d.type) ?? { type: d.type, tokens: 0, shareOfBundle: 0, docCount: 0 };
    entry.tokens += d.tokens;
    entry.docCount += 1;
    types.set(d.type, entry);
  }
  return { docs, byType: byTokensDesc([...types.values()].map((t) => ({ ...t, shareOfBundle: share(t.tokens) }))) };
}

/**
 * Composition, overlaps and readability of a selection, documents in selection
 * order. Shares are taken against the count of the whole assembled text, separators
 * included, so they need not sum to exactly 1.
 */
export function computeStats(docs: readonly ContextDoc[], count: CountFn): ComposerStats {
  const assembled = assembleContext(docs, count);
  const total = assembled.totalTokens;
  const { docs: docShares, byType } = compositionOf(
    docs.map((doc, i) => ({ path: doc.relpath, type: doc.type, tokens: assembled.sections[i].tokens })),
    total,
  );

  const overlaps: DocOverlap[] = overlappingPairs(docs.map((doc) => doc.raw)).map(({ i, j, jaccard }) => ({
    a: docs[i].relpath,
    b: docs[j].relpath,
    jaccard,
    estWastedTokens: Math.round(jaccard * Math.min(assembled.sections[i].tokens, assembled.sections[j].tokens)),
  }));
  overlaps.sort((x, y) => y.estWastedTokens - x.estWastedTokens);

  return {
    totalTokens: total,
    contextFraction: contextFraction(total),
    docs: docShares,
    byType,
    overlaps,
    estTotalWasted: overlaps.reduce((sum, o) => sum + o.estWastedTokens, 0),
    readability: docs.map((doc) => readabilityOf(doc.relpath, doc.raw, count)),
  };
}
