// The records of the first-release dialog: the release, its bugfix and the listed features, and
// the product made when the workspace has none.
import type { Bugfix, Feature, Product, Release } from "../../planning";
import { newBugfix, nextFeatureOrder, nextProductOrder, nextReleaseOrder, productDocRoot, productSlug, uniqueProductSlug } from "../../planning";

export interface FirstReleaseInput {
  productId: string;
  version: string;
  name: string;
  featureTitles: readonly string[];
  /** The product's releases and features, for the orders. */
  releases: readonly Release[];
  features: readonly Feature[];
  uuid(): string;
  now: number;
}

export interface FirstReleaseRecords {
  release: Release;
  bugfix: Bugfix;
  features: Feature[];
}

export function firstReleaseRecords(input: FirstReleaseInput): FirstReleaseRecords {
  const name = input.name.trim();
  const release: Release = {
    id: input.uuid(),
    productId: input.productId,
    version: input.version.trim(),
    ...(name ? { name } : {}),
    status: "planned",
    items: [],
    createdAt: input.now,
    order: nextReleaseOrder(input.releases),
  };
  const bugfix = newBugfix(input.uuid(), input.productId, release.id, input.now);
  const first = nextFeatureOrder(input.features);
  const features = input.featureTitles.map(
    (title, i): Feature => ({
      id: input.uuid(),
      productId: input.productId,
      title,
      stage: "idea",
      priority: "med",
      releaseId: release.id,
      createdAt: input.now,
      order: first + i,
    }),
  );
  return { release, bugfix, features };
}

/** The first entry of the product palette. */
export const ONBOARDING_PRODUCT_COLOR = "var(--coral-400)";

/** The product of a workspace that has none, named after the workspace. */
export function workspaceProduct(workspaceName: string, products: readonly Product[], id: string, now: number): Product {
  const name = workspaceName.trim() || "Product";
  const slug = uniqueProductSlug(productSlug(workspaceName), products);
  return {
    id,
    name,
    slug,
    color: ONBOARDING_PRODUCT_COLOR,
    order: nextProductOrder(products),
    status: "active",
    createdAt: now,
    docRoot: productDocRoot(slug),
  };
}
