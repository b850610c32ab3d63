// Near-duplicate detection between context documents by word shingles.

export const SHINGLE_SIZE = 5;
export const OVERLAP_THRESHOLD = 0.15;

/**
 * Shingles of a text: windows of five consecutive runs of ASCII letters and digits,
 * lower-cased. Other scripts separate runs and are dropped, so two texts wholly in
 * another script share nothing.
 */
export function shingles(raw: string): Set<string> {
  const runs = raw.toLowerCase().match(/[a-z0-9]+/g) ?? [];
  const set = new Set<string>();
  if (runs.length === 0) return set;
  if (runs.length < SHINGLE_SIZE) {
    set.add(runs.join(" "));
    return set;
  }
  for (let i = 0; i + SHINGLE_SIZE <= runs.length; i++) {
    set.add(runs.slice(i, i + SHINGLE_SIZE).join(" "));
  }
  return set;
}

export function jaccard(a: ReadonlySet<string>, b: ReadonlySet<string>): number {
  if (a.size === 0 && b.size === 0) return 0;
  const [small, large] = a.size <= b.size ? [a, b] : [b, a];
  let shared = 0;
  for (const s of small) if (large.has(s)) shared++;
  const union = a.size + b.size - shared;
  return union === 0 ? 0 : shared / union;
}
