// Releases as the library and the editor read them: the record, which documents belong to one,
// and the order releases are listed in. Planning keeps its other release rules and hands these
// out under the same names.
import type { Doc } from "../model/doc";

export type ReleaseStatus = "created" | "planned" | "in-progress" | "published";

/** One line of a release checklist. */
export interface ReleaseItem {
  id: string;
  text: string;
  done: boolean;
}

export interface Release {
  id: string;
  productId: string;
  version: string;
  name?: string;
  status: ReleaseStatus;
  /** Target date, "YYYY-MM-DD". */
  date?: string;
  startDate?: string;
  /** Local date of the first publication; set once, never cleared. */
  publishedAt?: string;
  description?: string;
  items: ReleaseItem[];
  /** Relpaths of documents linked to the release. */
  docs?: string[];
  archived?: boolean;
  createdAt: number;
  order: number;
}

// A record read from an older or hand-edited file may lack its integer `order`, and then sorts as 0.
export function orderValue(record: { order?: unknown }): number {
  const order = record.order;
  return typeof order === "number" && Number.isFinite(order) ? order : 0;
}

export function releaseDocs(release: Release): string[] {
  return Array.isArray(release.docs) ? release.docs : [];
}

export function versionText(version: unknown): string {
  if (typeof version === "string") return version;
  return typeof version === "number" ? String(version) : "";
}

export function versionKey(version: unknown): string {
  return versionText(version).trim().toLowerCase();
}

/**
 * A document belongs to a release when its frontmatter names the release's
 * version (case and outer blanks ignored), or when the release lists it.
 */
export function docInRelease(doc: Pick<Doc, "relpath" | "release">, release: Release): boolean {
  if (doc.release && doc.release.trim() !== "" && versionKey(doc.release) === versionKey(release.version)) return true;
  return releaseDocs(release).includes(doc.relpath);
}

// A version part read as its decimal digits, leading zeros dropped, so parts of
// any length compare exactly.
export function partDigits(part: string | undefined): string {
  return (part ?? "").replace(/\D/g, "").replace(/^0+/, "");
}

function comparePart(a: string, b: string): number {
  if (a.length <= 15 && b.length <= 15) return Number(a || "0") - Number(b || "0");
  if (a.length !== b.length) return a.length - b.length;
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Negative, 0 or positive: dotted parts compared as numbers, missing parts 0 ("1.2" equals "1.2.0"). */
export function compareVersions(a: string, b: string): number {
  const left = versionText(a).split(".");
  const right = versionText(b).split(".");
  const length = Math.max(left.length, right.length);
  for (let i = 0; i < length; i += 1) {
    const difference = comparePart(partDigits(left[i]), partDigits(right[i]));
    if (difference !== 0) return difference;
  }
  return 0;
}

/** Roadmap order: `order` (absent 0), ties by version, remaining ties in list order. */
export function sortReleases(releases: readonly Release[]): Release[] {
  return [...releases].sort((a, b) => orderValue(a) - orderValue(b) || compareVersions(a.version, b.version));
}
