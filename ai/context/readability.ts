// Readability figures of one document: how dense its tokens are per word, and how
// its headings divide it into sections.

import type { CountFn } from "./assemble";

export interface DocReadability {
  path: string;
  tokensPerWord: number;
  headingCount: number;
  maxHeadingDepth: number;
  sectionLengths: number[];
  sectionLenP50: number;
  sectionLenP90: number;
}

export const DENSE_TOKENS_PER_WORD = 2.2;
export const LONG_SECTION_P90_WORDS = 200;

const HEADING_START = /^(#{1,6})\s/;

/** Words are maximal runs of non-white-space; markdown marks count as words. */
export function wordCount(text: string): number {
  const runs = text.match(/\S+/g);
  return runs ? runs.length : 0;
}

interface Section {
  depth: number;
  lines: string[];
}

/** Splits a text at heading lines; a heading opens a section that holds its own line. */
export function splitSections(raw: string): Section[] {
  const sections: Section[] = [];
  let current: Section = { depth: 0, lines: [] };
  for (const line of raw.split("\n")) {
    const heading = HEADING_START.exec(line);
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

/** Percentile of an ascending list with linear interpolation between ranks. */
export function percentile(sorted: readonly number[], p: number): number {
  if (sorted.length === 0) return 0;
  if (sorted.length === 1) return sorted[0];
  const r = (sorted.length - 1) * p;
  const i = Math.floor(r);
  const j = Math.ceil(r);
  if (i === j) return sorted[i];
  return sorted[i] + (sorted[j] - sorted[i]) * (r - i);
}

export function readabilityOf(path: string, raw: string, count: CountFn): DocReadability {
  const sections = splitSections(raw);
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

export interface ReadabilityFlags {
  dense: boolean;
  longSections: boolean;
  flat: boolean;
}

/** The warnings the statistics panel shows; both thresholds are strict. */
export function readabilityFlags(r: DocReadability): ReadabilityFlags {
  return {
    dense: r.tokensPerWord > DENSE_TOKENS_PER_WORD,
    longSections: r.sectionLenP90 > LONG_SECTION_P90_WORDS,
    flat: r.headingCount === 0,
  };
}
