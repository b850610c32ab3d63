// Overlaps and readability written the plain way: shingle sets compared pair by
// pair, sections cut into line lists and words matched with a regular expression.
// Slow, but each step reads as its rule, so the fast statistics are tested against
// it. Test-only.

import { assembleContext, type CountFn } from "../context/assemble";
import { OVERLAP_THRESHOLD, SHINGLE_SIZE } from "../context/overlap";
import { percentile, type DocReadability } from "../context/readability";
import { computeStats, type ComposerStats, type DocOverlap } from "../context/stats";
import type { ContextDoc } from "../ports";

export function plainShingles(raw: string): Set<string> {
  const runs = raw.toLowerCase().match(/[a-z0-9]+/g) ?? [];
  const set = new Set<string>();
  if (runs.length === 0) return set;
  if (runs.length < SHINGLE_SIZE) return set.add(runs.join(" "));
  for (let i = 0; i + SHINGLE_SIZE <= runs.length; i++) set.add(runs.slice(i, i + SHINGLE_SIZE).join(" "));
  return set;
}

export function plainJaccard(a: ReadonlySet<string>, b: ReadonlySet<string>): number {
  if (a.size === 0 && b.size === 0) return 0;
  let shared = 0;
  for (const s of a) if (b.has(s)) shared++;
  const union = a.size + b.size - shared;
  return union === 0 ? 0 : shared / union;
}

const wordCount = (text: string) => text.match(/\S+/g)?.length ?? 0;

export function plainSections(raw: string): { depth: number; lines: string[] }[] {
  const sections: { depth: number; lines: string[] }[] = [];
  let current = { depth: 0, lines: [] as string[] };
  for (const line of raw.split("\n")) {
    const heading = /^(#{1,6})\s/.exec(line);
    if (heading) {
      if (current.lines.length > 0) sections.push(current);
      current = { depth: heading[1].length, lines: [line] };
    } else {
      current.lines.push(line);
    }
  }
  if (current.lines.length > 0) sections.push(current);
  return sections;
}

export function plainReadability(path: string, raw: string, count: CountFn): DocReadability {
  const sections = plainSections(raw);
  const sectionLengths = sections.map((s) => wordCount(s.lines.join("\n")));
  const sorted = [...sectionLengths].sort((a, b) => a - b);
  const headed = sections.filter((s) => s.depth > 0);
  const words = wordCount(raw);
  return {
    path,
    tokensPerWord: words === 0 ? 0 : count(raw) / words,
    headingCount: headed.length,
    maxHeadingDepth: headed.reduce((max, s) => Math.max(max, s.depth), 0),
    sectionLengths,
    sectionLenP50: percentile(sorted, 0.5),
    sectionLenP90: percentile(sorted, 0.9),
  };
}

/**
 * The statistics with overlaps and readability found the plain way; the composition
 * (shares by document and by type) is taken as it is, since only those two are fast
 * in their own ways.
 */
export function plainStats(docs: readonly ContextDoc[], count: CountFn): ComposerStats {
  const sections = assembleContext(docs, count).sections;
  const sets = docs.map((doc) => plainShingles(doc.raw));
  const overlaps: DocOverlap[] = [];
  for (let i = 0; i < docs.length; i++) {
    for (let j = i + 1; j < docs.length; j++) {
      const similarity = plainJaccard(sets[i], sets[j]);
      if (similarity < OVERLAP_THRESHOLD) continue;
      const smaller = Math.min(sections[i].tokens, sections[j].tokens);
      overlaps.push({ a: docs[i].relpath, b: docs[j].relpath, jaccard: similarity, estWastedTokens: Math.round(similarity * smaller) });
    }
  }
  overlaps.sort((x, y) => y.estWastedTokens - x.estWastedTokens);
  return {
    ...computeStats(docs, count),
    overlaps,
    estTotalWasted: overlaps.reduce((sum, o) => sum + o.estWastedTokens, 0),
    readability: docs.map((doc) => plainReadability(doc.relpath, doc.raw, count)),
  };
}
