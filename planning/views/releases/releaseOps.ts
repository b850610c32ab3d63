// The release page's edits of the release record, as pure steps the page then saves.
import type { Bugfix, Release, ReleaseStatus } from "../../model/records";
import { bugfixStatusFor, duplicateVersionMessage, isDuplicateVersion, setReleaseStatus } from "../../rules/releases";
import { withoutKey } from "../features/tables";

export const openBugsWord = (n: number) => `${n} open bug${n === 1 ? "" : "s"}`;

export type StatusChange =
  | { kind: "refused"; message: string }
  | { kind: "changed"; release: Release; bugfix?: Bugfix };

/**
 * Open bugs are the only gate on publishing. The bugfix follows the release (closed exactly
 * while it is published) and comes back only when its status has to change.
 */
export function changeStatus(release: Release, bugfix: Bugfix | undefined, status: ReleaseStatus, openBugs: number, today: string): StatusChange {
  if (status === "published" && openBugs > 0) {
    return { kind: "refused", message: `Resolve ${openBugsWord(openBugs)} before publishing this release.` };
  }
  const next = setReleaseStatus(release, status, today);
  const wanted = bugfixStatusFor(next);
  return bugfix && bugfix.status !== wanted ? { kind: "changed", release: next, bugfix: { ...bugfix, status: wanted } } : { kind: "changed", release: next };
}

export type VersionChange = { kind: "unchanged" } | { kind: "refused"; message: string } | { kind: "changed"; release: Release };

/** `productReleases` are the releases of the release's own product. */
export function changeVersion(release: Release, productReleases: readonly Release[], text: string): VersionChange {
  const version = text.trim();
  if (version === "" || version === release.version) return { kind: "unchanged" };
  if (isDuplicateVersion(productReleases, version, release.id)) return { kind: "refused", message: duplicateVersionMessage(version) };
  return { kind: "changed", release: { ...release, version } };
}

/** Null when the codename is unchanged; an empty one removes `name`. */
export function changeCodename(release: Release, text: string): Release | null {
  const name = text.trim();
  if (name === (release.name ?? "")) return null;
  return name === "" ? withoutKey(release, "name") : { ...release, name };
}
