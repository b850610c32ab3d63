import { diffLines } from "diff";

const MINUS = "\u2212";

/** A short line on what changed: "Created", "No changes", "+3 −1 lines", "Edited". */
export function snapshotSummary(previous: string | null, next: string): string {
  if (previous === null) return "Created";
  if (previous === next) return "No changes";
  let added = 0;
  let removed = 0;
  for (const part of diffLines(previous, next)) {
    if (part.added) added += part.count;
    else if (part.removed) removed += part.count;
  }
  const counts: string[] = [];
  if (added > 0) counts.push(`+${added}`);
  if (removed > 0) counts.push(`${MINUS}${removed}`);
  if (counts.length === 0) return "Edited";
  return counts.join(" ") + (added + removed === 1 ? " line" : " lines");
}
