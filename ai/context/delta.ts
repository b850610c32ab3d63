import type { ContextDoc, SnapshotPort } from "../ports";
import type { CountFn } from "./assemble";

export interface ContextDelta {
  path: string;
  prevTokens: number;
  currTokens: number;
  tokenDelta: number;
  addedSections: number;
  removedSections: number;
  prevTimestamp: number;
}

// The whole line must be the heading, so a title may not hold a carriage return:
// CR-LF texts show no headings to this comparison.
const HEADING_LINE = /^#{1,6}\s+([^\r]+)$/;

/** Distinct heading titles of a text, compared case-sensitively. */
export function headingTitles(text: string): Set<string> {
  const titles = new Set<string>();
  for (const line of text.split("\n")) {
    const m = HEADING_LINE.exec(line);
    if (m) titles.add(m[1].trim());
  }
  return titles;
}

const missingFrom = (from: Set<string>, other: Set<string>) => [...from].filter((t) => !other.has(t)).length;

/** The document against its newest snapshot, or null when it has none. */
export async function deltaFor(
  snapshots: SnapshotPort,
  count: CountFn,
  workspacePath: string,
  doc: ContextDoc,
): Promise<ContextDelta | null> {
  const list = await snapshots.list(workspacePath, doc.relpath);
  if (list.length === 0) return null;
  // Newest first is the store's order, but the greatest timestamp decides; the
  // first of equal ones wins.
  const newest = list.reduce((best, s) => (s.timestamp > best.timestamp ? s : best));
  const prevTokens = count(newest.content);
  const currTokens = count(doc.raw);
  const prev = headingTitles(newest.content);
  const curr = headingTitles(doc.raw);
  return {
    path: doc.relpath,
    prevTokens,
    currTokens,
    tokenDelta: currTokens - prevTokens,
    addedSections: missingFrom(curr, prev),
    removedSections: missingFrom(prev, curr),
    prevTimestamp: newest.timestamp,
  };
}
