// Releases, versions and bugfixes.
import { compareVersions, partDigits, releaseDocs, sortReleases, versionKey, versionText } from "../../documents";
import type { Bugfix, BugfixStatus, Release, ReleaseStatus, Task, VersionBumpKind } from "../model/records";
import { releaseStatuses } from "../model/vocabularies";
import { byOrder, orderValue } from "./order";

// The rules the library needs stand with it; planning hands them out under their names.
export { compareVersions, docInRelease, releaseDocs, sortReleases } from "../../documents";

/** "released" from older files is "published"; anything unknown or absent is "planned". */
export function normalizeReleaseStatus(status: unknown): ReleaseStatus {
  if (status === "released") return "published";
  return (releaseStatuses as readonly unknown[]).includes(status) ? (status as ReleaseStatus) : "planned";
}

export function checklistCounts(release: Release): { done: number; total: number } {
  const items = Array.isArray(release.items) ? release.items : [];
  return { done: items.filter((item) => item.done === true).length, total: items.length };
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
