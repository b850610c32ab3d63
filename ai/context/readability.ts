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

// Which UTF-16 code units the engine's regular expressions take for white space
// (\s without the u flag): words end at them, and a heading's marks must be followed
// by one. Asked of the engine once rather than listed here.
let spaceTable: Uint8Array | undefined;
function whiteSpace(): Uint8Array {
  if (spaceTable) return spaceTable;
  const table = new Uint8Array(0x10000);
  const units: number[] = [];
  for (let base = 0; base < 0x10000; base += 0x1000) {
    units.length = 0;
    for (let c = base; c < base + 0x1000; c++) units.push(c);
    for (const m of String.fromCharCode(...units).matchAll(/\s/g)) table[base + m.index] = 1;
  }
  spaceTable = table;
  return table;
}

const HASH = 35;
const MAX_HEADING_DEPTH = 6;

/**
 * Readability of one text, in one pass over its lines (split at "\n"). A line is a
 * heading when it opens with one to six "#" and then white space; a heading starts a
 * section that holds its own line, and text before the first heading is a section of
 * depth 0. Words are maximal runs of non-white-space, markdown marks included. A line
 * break ends a word, so a section's words are the sum over its lines and the text's
 * words the sum over its sections.
 */
export function readabilityOf(path: string, raw: string, count: CountFn): DocReadability {
  const isSpace = whiteSpace();
  const sectionLengths: number[] = [];
  let headingCount = 0;
  let maxHeadingDepth = 0;
  let lines = 0;
  let sectionWords = 0;
  for (let start = 0; ; ) {
    const lineBreak = raw.indexOf("\n", start);
    const end = lineBreak < 0 ? raw.length : lineBreak;
    let marks = 0;
    while (start + marks < end && marks <= MAX_HEADING_DEPTH && raw.charCodeAt(start + marks) === HASH) marks++;
    if (marks > 0 && marks <= MAX_HEADING_DEPTH && start + marks < end && isSpace[raw.charCodeAt(start + marks)]) {
      if (lines > 0) sectionLengths.push(sectionWords);
      headingCount++;
      if (marks > maxHeadingDepth) maxHeadingDepth = marks;
      lines = 0;
      sectionWords = 0;
    }
    lines++;
    let inWord = false;
    for (let i = start; i < end; i++) {
      const space = isSpace[raw.charCodeAt(i)] === 1;
      if (!space && !inWord) sectionWords++;
      inWord = !space;
    }
    if (lineBreak < 0) break;
    start = lineBreak + 1;
  }
  sectionLengths.push(sectionWords);
  let words = 0;
  for (const n of sectionLengths) words += n;
  const sorted = [...sectionLengths].sort((a, b) => a - b);
  return {
    path,
    tokensPerWord: words === 0 ? 0 : count(raw) / words,
    headingCount,
    maxHeadingDepth,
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
