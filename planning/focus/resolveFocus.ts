import type { Feature, Release } from "../model/records";
import { nextRelease, releasesOfProduct, sortReleases } from "../rules/releases";
import { autoFeature, featuresOfProduct, featuresOfRelease } from "../rules/tasks";
import type { FocusEntry } from "./activeContext";

/** What a collection store holds: its records and whether the load has filled it. */
export interface LoadedList<T> {
  items: readonly T[];
  loaded: boolean;
}

/** The inputs of the focus: the open workspace's active product and the two stores. */
export interface FocusSources {
  productId: string | null;
  releases: LoadedList<Release>;
  features: LoadedList<Feature>;
}

/** The one store write that brings a stale entry up to date, if any. */
export type FocusWriteBack =
  | { kind: "release"; productId: string; releaseId: string | null }
  | { kind: "feature"; productId: string; featureId: string | null; releaseId: string | null };

export interface FocusResolution {
  /** The effective focus release, when it names one. */
  release: Release | null;
  /** The effective focus feature, when it names a feature of that release. */
  feature: Feature | null;
  writeBack: FocusWriteBack | null;
}

/**
 * The focus of the active product: a pin while it still names a record (a
 * pinned "no feature" included), else the automatic choice. A stale or
 * automatic entry is written back as automatic, release first: changing the
 * release clears the feature, and the next pass then settles the feature.
 */
export function resolveFocus(sources: FocusSources, entry: FocusEntry): FocusResolution {
  const productId = sources.productId;
  const releases = productId === null ? [] : sortReleases(releasesOfProduct(sources.releases.items, productId));
  const stored = entry.releaseId;
  const releasePinned = !entry.releaseAuto && releases.some((release) => release.id === stored);
  const release = releasePinned
    ? releases.find((candidate) => candidate.id === stored) ?? null
    : nextRelease(releases) ?? null;
  const effectiveRelease = release?.id ?? null;

  const features =
    productId !== null && effectiveRelease !== null
      ? featuresOfRelease(featuresOfProduct(sources.features.items, productId), effectiveRelease)
      : [];
  const storedFeature = entry.featureId;
  const featurePinned =
    !entry.featureAuto && (storedFeature === null || features.some((feature) => feature.id === storedFeature));
  const effectiveFeature = featurePinned ? storedFeature : autoFeature(features)?.id ?? null;
  const feature = features.find((candidate) => candidate.id === effectiveFeature) ?? null;

  let writeBack: FocusWriteBack | null = null;
  if (productId !== null && sources.releases.loaded && sources.features.loaded) {
    if (!releasePinned && (stored !== effectiveRelease || !entry.releaseAuto)) {
      writeBack = { kind: "release", productId, releaseId: effectiveRelease };
    } else if (!featurePinned && (storedFeature !== effectiveFeature || !entry.featureAuto)) {
      writeBack = { kind: "feature", productId, featureId: effectiveFeature, releaseId: effectiveRelease };
    }
  }
  return { release, feature, writeBack };
}
