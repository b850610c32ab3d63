// Repairs applied to the planning records when a workspace loads. Collection
// files are read as stored, so an item may be anything JSON allows: an item a
// step cannot read is kept as it is, never dropped, so the next save writes it
// back unchanged.
import type { Bugfix, Feature, Product, Release, Task } from "../model/records";
import { compareVersions, bugfixStatusFor, normalizeReleaseStatus } from "../rules/releases";
import { firstProduct, productSlug } from "../rules/products";

type JsonObject = Record<string, unknown>;

function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function hasText(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

/**
 * The root product to create at load, or null when none is due. One is made
 * only when the workspace has no product data at all: `productDataUnreadable`
 * is true when some product file or the legacy list exists but could not be
 * read, and then nothing is made, so a damaged file is not shadowed by a new
 * product the user did not ask for.
 */
export function rootProduct(input: {
  products: readonly Product[];
  productDataUnreadable: boolean;
  workspaceName: string;
  newId: () => string;
  now: number;
}): Product | null {
  if (input.products.length > 0 || input.productDataUnreadable) return null;
  // A product name is never blank; a folder name normally is not either.
  const name = input.workspaceName.trim() || "Product";
  return {
    id: input.newId(),
    name,
    slug: productSlug(name),
    color: "var(--sage-500)",
    order: 0,
    status: "active",
    createdAt: input.now,
    docRoot: "",
  };
}

/**
 * Makes the first product the root product when its folder holds no document
 * while documents outside every product folder exist.
 */
export function fixRootProductDocRoot(
  products: readonly Product[],
  relpaths: readonly string[],
): { products: Product[]; changed: boolean } {
  const unchanged = { products: [...products], changed: false };
  const first = firstProduct(products);
  if (!first || relpaths.length === 0 || !hasText(first.docRoot)) return unchanged;
  const ownsSome = relpaths.some((relpath) => relpath.startsWith(first.docRoot + "/"));
  const roots = products.map((product) => product.docRoot).filter(hasText);
  const unowned = relpaths.some((relpath) => !roots.some((root) => relpath.startsWith(root + "/")));
  if (ownsSome || !unowned) return unchanged;
  return {
    products: products.map((product) => (product === first ? { ...product, docRoot: "" } : product)),
    changed: true,
  };
}

/**
 * Whether `fixRootProductDocRoot` needs the listing to answer: only a first product with a
 * folder of its own can be promoted, so without one the products stand before the documents
 * are known.
 */
export function rootFixNeedsListing(products: readonly Product[]): boolean {
  const first = firstProduct(products);
  return !!first && hasText(first.docRoot);
}

/** Gives every readable record without a `productId` the given id; the same list when none lacked it. */
export function fillProductId<T>(records: readonly T[], productId: string): { items: T[]; changed: boolean } {
  let changed = false;
  const items = records.map((record) => {
    if (!isObject(record)) return record;
    const owner = record.productId;
    if (owner !== undefined && owner !== null && owner !== "") return record;
    changed = true;
    return { ...record, productId } as T;
  });
  return changed ? { items, changed } : { items: records as T[], changed };
}

/** The lists as read from the collection files; ideas belong to the inbox and keep their own type. */
export interface PlanningCollections<Idea = unknown> {
  releases: Release[];
  features: Feature[];
  tasks: Task[];
  inbox: Idea[];
  bugfixes: Bugfix[];
}

export type CollectionFlags = Record<keyof PlanningCollections, boolean>;

function fillReleaseOrders(releases: Release[]): { items: Release[]; changed: boolean } {
  const lacksOrder = (release: unknown) => isObject(release) && typeof release.order !== "number";
  if (!releases.some(lacksOrder)) return { items: releases, changed: false };
  const readable = releases.filter(isObject) as unknown as Release[];
  const byVersion = [...readable].sort((a, b) => compareVersions(a.version, b.version));
  const position = new Map(byVersion.map((release, index) => [release, index]));
  const items = releases.map((release) =>
    lacksOrder(release) ? { ...release, order: position.get(release)! } : release,
  );
  return { items, changed: true };
}

function normalizeStatuses(releases: Release[]): { items: Release[]; changed: boolean } {
  const off = (release: unknown) => isObject(release) && release.status !== normalizeReleaseStatus(release.status);
  if (!releases.some(off)) return { items: releases, changed: false };
  const items = releases.map((release) =>
    off(release) ? { ...release, status: normalizeReleaseStatus(release.status) } : release,
  );
  return { items, changed: true };
}

/**
 * Upgrades the collections read from older files: missing product ids get the
 * first product's, releases without an `order` are numbered by version, and
 * release statuses are normalised. Each flag says whether that list changed.
 */
export function migrateCollections<Idea>(
  products: readonly Product[],
  collections: PlanningCollections<Idea>,
): { collections: PlanningCollections<Idea>; changed: CollectionFlags } {
  const first = firstProduct(products);
  if (!first) {
    return {
      collections: { ...collections },
      changed: { releases: false, features: false, tasks: false, inbox: false, bugfixes: false },
    };
  }
  const filledReleases = fillProductId(collections.releases, first.id);
  const ordered = fillReleaseOrders(filledReleases.items);
  const normalized = normalizeStatuses(ordered.items);
  const features = fillProductId(collections.features, first.id);
  const tasks = fillProductId(collections.tasks, first.id);
  const inbox = fillProductId(collections.inbox, first.id);
  const bugfixes = fillProductId(collections.bugfixes, first.id);
  return {
    collections: {
      releases: normalized.items,
      features: features.items,
      tasks: tasks.items,
      inbox: inbox.items,
      bugfixes: bugfixes.items,
    },
    changed: {
      releases: filledReleases.changed || ordered.changed || normalized.changed,
      features: features.changed,
      tasks: tasks.changed,
      inbox: inbox.changed,
      bugfixes: bugfixes.changed,
    },
  };
}

/**
 * Gives every release exactly one bugfix whose status and product follow the
 * release. When anything needed repair, the result lists one bugfix per release
 * in release order, without orphans and duplicates; otherwise the loaded list
 * comes back as it was. A bugfix that names no release at all (no readable
 * `releaseId`) cannot be placed and is kept at the end.
 */
export function reconcileBugfixes(
  releases: readonly Release[],
  bugfixes: readonly Bugfix[],
  newId: () => string,
  now: number,
): { bugfixes: Bugfix[]; changed: boolean } {
  const readable = bugfixes.filter((bugfix) => isObject(bugfix) && hasText(bugfix.releaseId));
  const unplaceable = bugfixes.filter((bugfix) => !readable.includes(bugfix));
  const indexed = new Map<string, Bugfix>();
  for (const bugfix of readable) indexed.set(bugfix.releaseId, bugfix);

  let changed = false;
  const placed: Bugfix[] = [];
  const releaseIds = new Set<string>();
  for (const release of releases) {
    if (!isObject(release) || !hasText(release.id)) continue;
    releaseIds.add(release.id);
    const status = bugfixStatusFor(release);
    const bugfix = indexed.get(release.id);
    if (!bugfix) {
      placed.push({ id: newId(), productId: release.productId, releaseId: release.id, status, createdAt: now });
      changed = true;
    } else if (bugfix.status !== status || bugfix.productId !== release.productId) {
      placed.push({ ...bugfix, productId: release.productId, status });
      changed = true;
    } else {
      placed.push(bugfix);
    }
  }
  if (readable.some((bugfix) => !releaseIds.has(bugfix.releaseId))) changed = true;
  return changed ? { bugfixes: [...placed, ...unplaceable], changed } : { bugfixes: [...bugfixes], changed };
}
