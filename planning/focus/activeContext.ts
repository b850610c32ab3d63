import { create } from "zustand";
import { createJSONStorage, persist, type StateStorage } from "zustand/middleware";

export const ACTIVE_CONTEXT_NAME = "vantrel-active-context";

/** The focus of one product; "auto" values were chosen by the resolver and may be replaced by it. */
export interface FocusEntry {
  releaseId: string | null;
  featureId: string | null;
  releaseAuto: boolean;
  featureAuto: boolean;
}

export const EMPTY_FOCUS: Readonly<FocusEntry> = { releaseId: null, featureId: null, releaseAuto: true, featureAuto: true };

export type FocusMap = Record<string, FocusEntry>;

// The map is read back from the settings file without validation, so readers
// treat a malformed map or entry as absent rather than failing the top bar.
export function focusEntry(byProduct: unknown, productId: string | null): FocusEntry {
  if (productId === null || typeof byProduct !== "object" || byProduct === null) return EMPTY_FOCUS;
  const entry: unknown = (byProduct as Record<string, unknown>)[productId];
  if (typeof entry !== "object" || entry === null) return EMPTY_FOCUS;
  const raw = entry as Partial<Record<keyof FocusEntry, unknown>>;
  return {
    releaseId: typeof raw.releaseId === "string" ? raw.releaseId : null,
    featureId: typeof raw.featureId === "string" ? raw.featureId : null,
    releaseAuto: typeof raw.releaseAuto === "boolean" ? raw.releaseAuto : true,
    featureAuto: typeof raw.featureAuto === "boolean" ? raw.featureAuto : true,
  };
}

/** A new release clears the feature back to automatic; the same release keeps it. */
export function withRelease(entry: FocusEntry, releaseId: string | null, options: { auto?: boolean } = {}): FocusEntry {
  const same = releaseId === entry.releaseId;
  return {
    releaseId,
    featureId: same ? entry.featureId : null,
    releaseAuto: options.auto ?? false,
    featureAuto: same ? entry.featureAuto : true,
  };
}

/** Leaving `releaseId` undefined keeps the stored release. */
export function withFeature(
  entry: FocusEntry,
  featureId: string | null,
  releaseId: string | null | undefined,
  options: { auto?: boolean } = {},
): FocusEntry {
  return {
    releaseId: releaseId === undefined ? entry.releaseId : releaseId,
    featureId,
    releaseAuto: entry.releaseAuto,
    featureAuto: options.auto ?? false,
  };
}

export interface ActiveContextState {
  byProduct: FocusMap;
  release(productId: string | null): string | null;
  feature(productId: string | null): string | null;
  releaseIsAuto(productId: string | null): boolean;
  featureIsAuto(productId: string | null): boolean;
  setRelease(productId: string | null, releaseId: string | null, options?: { auto?: boolean }): void;
  setFeature(
    productId: string | null,
    featureId: string | null,
    releaseId?: string | null,
    options?: { auto?: boolean },
  ): void;
}

/**
 * The focus release and feature of each product, persisted under
 * `vantrel-active-context` in the settings-backed storage the frame supplies.
 * Writes for no product are ignored.
 */
export function createActiveContextStore(deps: { storage: StateStorage }) {
  return create<ActiveContextState>()(
    persist(
      (set, get) => {
        const entry = (productId: string | null) => focusEntry(get().byProduct, productId);
        const write = (productId: string, next: FocusEntry) => {
          const current: unknown = get().byProduct;
          const map = typeof current === "object" && current !== null ? (current as FocusMap) : {};
          set({ byProduct: { ...map, [productId]: next } });
        };
        return {
          byProduct: {},
          release: (productId) => entry(productId).releaseId,
          feature: (productId) => entry(productId).featureId,
          releaseIsAuto: (productId) => entry(productId).releaseAuto,
          featureIsAuto: (productId) => entry(productId).featureAuto,
          setRelease(productId, releaseId, options) {
            if (productId === null) return;
            write(productId, withRelease(entry(productId), releaseId, options));
          },
          setFeature(productId, featureId, releaseId, options) {
            if (productId === null) return;
            write(productId, withFeature(entry(productId), featureId, releaseId, options));
          },
        };
      },
      {
        name: ACTIVE_CONTEXT_NAME,
        version: 0,
        storage: createJSONStorage(() => deps.storage),
        partialize: (state) => ({ byProduct: state.byProduct }),
        // Only the map is taken from the file: a saved member named like an
        // operation must not replace it.
        merge: (stored, current) => {
          const saved = typeof stored === "object" && stored !== null ? (stored as { byProduct?: unknown }) : {};
          return "byProduct" in saved ? { ...current, byProduct: saved.byProduct as FocusMap } : current;
        },
      },
    ),
  );
}

export type ActiveContextStore = ReturnType<typeof createActiveContextStore>;
