// Releases, versions and bugfixes.
import type { Doc } from "../../documents";
import type { Bugfix, BugfixStatus, Release, ReleaseStatus, Task, VersionBumpKind } from "../model/records";
import { releaseStatuses } from "../model/vocabularies";
import { byOrder, orderValue } from "./order";

/** "released" from older files is "published"; anything unknown or absent is "planned". */
export function normalizeReleaseStatus(status: unknown): ReleaseStatus {
  if (status === "released") return "published";
  return (releaseStatuses as readonly unknown[]).includes(status) ? (status as ReleaseStatus) : "planned";
}

export function checklistCounts(release: Release): { done: number; total: number } {
  const items = Array.isArray(release.items) ? release.items : [];
  return { done: items.filter((item) => item.done === true).length, total: items.length };
}

export function releaseDocs(release: Release): string[] {
  return Array.isArray(release.docs) ? release.docs : [];
}

function versionText(version: unknown): string {
  if (typeof version === "string") return version;
  return typeof version === "number" ? String(version) : "";
}

function versionKey(version: unknown): string {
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

export function addReleaseDoc(release: Release, relpath: string): Release {
  const docs = releaseDocs(release);
  return docs.includes(relpath) ? release : { ...release, docs: [...docs, relpath] };
}

export function removeReleaseDoc(release: Release, relpath: string): Release {
  const docs = releaseDocs(release);
  return docs.includes(relpath) ? { ...release, docs: docs.filter((doc) => doc !== relpath) } : release;
}

/** The first move to "published" stamps `publishedAt`; later moves keep that date. */
export function setReleaseStatus(release: Release, status: ReleaseStatus, today: string): Release {
  if (status === "published" && !release.publishedAt) return { ...release, status, publishedAt: today };
  return release.status === status ? release : { ...release, status };
}

// A version part read as its decimal digits, leading zeros dropped, so parts of
// any length compare exactly.
function partDigits(part: string | undefined): string {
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

export function releasesOfProduct(releases: readonly Release[], productId: string): Release[] {
  return releases.filter((release) => release.productId === productId);
}

/** Text equality after trimming and lower-casing: "1.0" is no duplicate of "1.0.0". */
export function isDuplicateVersion(releases: readonly Release[], version: string, ignoreId?: string): boolean {
  const candidate = versionKey(version);
  if (candidate === "") return false;
  return releases.some((release) => release.id !== ignoreId && versionKey(release.version) === candidate);
}

export function duplicateVersionMessage(version: string): string {
  return `Version ${version} already exists in this product.`;
}

export function nextReleaseOrder(releases: readonly Release[]): number {
  if (releases.length === 0) return 0;
  return Math.max(...releases.map(orderValue)) + 1;
}

/** Roadmap order: `order` (absent 0), ties by version, remaining ties in list order. */
export function sortReleases(releases: readonly Release[]): Release[] {
  return [...releases].sort((a, b) => orderValue(a) - orderValue(b) || compareVersions(a.version, b.version));
}

/** The release the overviews report on: in progress, else planned, else created. */
export function activeRelease(releases: readonly Release[]): Release | undefined {
  const sorted = sortReleases(releases);
  return (
    sorted.find((release) => release.status === "in-progress") ??
    sorted.find((release) => release.status === "planned") ??
    sorted.find((release) => release.status !== "published")
  );
}

/** The automatic focus release: the first unpublished one, else the last. */
export function nextRelease(releases: readonly Release[]): Release | undefined {
  const sorted = sortReleases(releases);
  return sorted.find((release) => release.status !== "published") ?? sorted[sorted.length - 1];
}

function readPart(part: string | undefined): number {
  const digits = partDigits(part);
  return digits === "" ? 0 : Number(digits);
}

/** The three leading numbers of the highest version; [0, 0, 0] without releases. */
export function highestVersion(releases: readonly Release[]): [number, number, number] {
  let highest: Release | undefined;
  for (const release of releases) {
    if (!highest || compareVersions(release.version, highest.version) > 0) highest = release;
  }
  if (!highest) return [0, 0, 0];
  const parts = versionText(highest.version).split(".");
  return [readPart(parts[0]), readPart(parts[1]), readPart(parts[2])];
}

/** The next version of the kind after the highest one; any unknown kind bumps the patch. */
export function bumpVersion(releases: readonly Release[], kind: VersionBumpKind | string): string {
  const [major, minor, patch] = highestVersion(releases);
  if (kind === "major") return `${major + 1}.0.0`;
  if (kind === "minor") return `${major}.${minor + 1}.0`;
  return `${major}.${minor}.${patch + 1}`;
}

function pad2(n: number): string {
  return String(n).padStart(2, "0");
}

/** The local calendar date as "YYYY-MM-DD". */
export function todayDate(now: Date = new Date()): string {
  return `${String(now.getFullYear()).padStart(4, "0")}-${pad2(now.getMonth() + 1)}-${pad2(now.getDate())}`;
}

// Bugfixes and bugs.

export function bugfixStatusFor(release: Release): BugfixStatus {
  return release.status === "published" ? "closed" : "open";
}

export function newBugfix(id: string, productId: string, releaseId: string, now: number): Bugfix {
  return { id, productId, releaseId, status: "open", createdAt: now };
}

export function bugfixOfRelease(bugfixes: readonly Bugfix[], releaseId: string): Bugfix | undefined {
  return bugfixes.find((bugfix) => bugfix.releaseId === releaseId);
}

export function bugsOfBugfix(tasks: readonly Task[], bugfixId: string): Task[] {
  return byOrder(tasks.filter((task) => task.bugfixId === bugfixId));
}

export function openBugCount(tasks: readonly Task[], bugfixId: string): number {
  return tasks.filter((task) => task.bugfixId === bugfixId && task.status !== "done").length;
}
