// What the designs list and the design page derive from the packs and releases of the active
// product: which packs are listed, which release each belongs to, and the texts of counts and dates.
import { sortReleases, type Release } from "../../planning";
import { designsOfProduct, type DesignPack } from "../model/records";

/** The product's releases in release order, archived ones included. */
export function productReleases(releases: readonly Release[], productId: string): Release[] {
  return sortReleases(releases.filter((r) => r.productId === productId));
}

/** The product release the pack is tied to; none when unset or naming no product release. */
export function packRelease(pack: Pick<DesignPack, "releaseId">, releases: readonly Release[]): Release | undefined {
  return pack.releaseId ? releases.find((r) => r.id === pack.releaseId) : undefined;
}

/** Newest first by `createdAt`; packs of the same time keep their list order. */
export function newestFirst<T extends Pick<DesignPack, "createdAt">>(packs: readonly T[]): T[] {
  return packs.slice().sort((a, b) => b.createdAt - a.createdAt);
}

export interface DesignGroup {
  /** None for the closing group of packs that need a release. */
  release: Release | null;
  packs: DesignPack[];
}

/**
 * One group per product release that has packs, in release order, then the packs that need a
 * release; each group newest first. `releases` are the product's releases in release order.
 */
export function designGroups(packs: readonly DesignPack[], releases: readonly Release[]): DesignGroup[] {
  const byRelease = new Map<string, DesignPack[]>();
  const loose: DesignPack[] = [];
  for (const pack of newestFirst(packs)) {
    const release = packRelease(pack, releases);
    if (!release) loose.push(pack);
    else byRelease.set(release.id, [...(byRelease.get(release.id) ?? []), pack]);
  }
  const groups: DesignGroup[] = releases.filter((r) => byRelease.has(r.id)).map((r) => ({ release: r, packs: byRelease.get(r.id)! }));
  if (loose.length > 0) groups.push({ release: null, packs: loose });
  return groups;
}

/** The packs of the active product, and the product's releases in release order. */
export function productDesigns(
  packs: readonly DesignPack[],
  releases: readonly Release[],
  productId: string,
): { packs: DesignPack[]; releases: Release[] } {
  return { packs: designsOfProduct(packs, productId), releases: productReleases(releases, productId) };
}

export function plural(count: number, noun: string): string {
  return `${count.toLocaleString("en-US")} ${noun}${count === 1 ? "" : "s"}`;
}

/** The header line: packs, releases and, when any, the packs that need a release. */
export function designCountsLine(packs: readonly DesignPack[], releases: readonly Release[]): string {
  const loose = packs.filter((p) => !packRelease(p, releases)).length;
  const line = `${plural(packs.length, "design")} across ${plural(releases.length, "release")}`;
  return loose > 0 ? `${line} · ${loose.toLocaleString("en-US")} need a release` : line;
}

const DATE = new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric", year: "numeric" });

/** A pack's creation date as "Jan 5, 2026", whatever the system locale. */
export function designDate(epochMs: number): string {
  return DATE.format(new Date(epochMs));
}
