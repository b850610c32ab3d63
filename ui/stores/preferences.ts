// The smaller persisted preference stores of the frame.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import { persistedOptions } from "./persist";
import type { SettingsStorage } from "./settingsStorage";

/** A place in a workspace window (the navigation's route model). */
export interface Route {
  space: "home" | "plan" | "build" | "analyze";
  tool: string;
  detailId: string | null;
}

// ---- ActiveProductStore ----------------------------------------------------------------------

export interface ActiveProductState {
  /** Workspace path (exact text) → id of its active product. */
  byWorkspace: Record<string, string | null>;
  activeId(workspacePath: string): string | null;
  setActive(workspacePath: string, productId: string | null): void;
}

// Maps are loaded as stored, so a hand-edited value that is not an object reads as empty.
const own = <T>(map: Record<string, T>, key: string): T | undefined =>
  typeof map === "object" && map !== null && Object.prototype.hasOwnProperty.call(map, key) ? map[key] : undefined;

export function createActiveProductStore(storage: SettingsStorage) {
  return create<ActiveProductState>()(
    persist(
      (set, get) => ({
        byWorkspace: {},
        activeId: (path) => own(get().byWorkspace ?? {}, path) ?? null,
        setActive: (path, productId) => set({ byWorkspace: { ...get().byWorkspace, [path]: productId } }),
      }),
      persistedOptions<ActiveProductState>({ name: "vantrel-active-product", storage, fields: ["byWorkspace"] }),
    ),
  );
}

// ---- LayoutStore -----------------------------------------------------------------------------

export const LEFT_WIDTH = { min: 200, max: 480, default: 264 } as const;
export const RIGHT_WIDTH = { min: 240, max: 520, default: 320 } as const;

/** Rounded half up to a whole pixel, then clamped; stored widths load as they are. */
export function paneWidth(value: number, bounds: { min: number; max: number }): number {
  const whole = Math.floor(value + 0.5);
  return Math.min(bounds.max, Math.max(bounds.min, Number.isFinite(whole) ? whole : bounds.min));
}

export interface LayoutState {
  leftWidth: number;
  rightWidth: number;
  setLeftWidth(width: number): void;
  setRightWidth(width: number): void;
}

export function createLayoutStore(storage: SettingsStorage) {
  return create<LayoutState>()(
    persist(
      (set) => ({
        leftWidth: LEFT_WIDTH.default,
        rightWidth: RIGHT_WIDTH.default,
        setLeftWidth: (width) => set({ leftWidth: paneWidth(width, LEFT_WIDTH) }),
        setRightWidth: (width) => set({ rightWidth: paneWidth(width, RIGHT_WIDTH) }),
      }),
      persistedOptions<LayoutState>({ name: "vantrel-layout", storage, fields: ["leftWidth", "rightWidth"] }),
    ),
  );
}

// ---- ProductNavStore -------------------------------------------------------------------------

export interface ProductPlace {
  route: Route;
  activeRelpath: string | null;
}

export interface ProductNavState {
  byProduct: Record<string, ProductPlace>;
  save(productId: string, place: ProductPlace): void;
  get(productId: string): ProductPlace | null;
}

export function createProductNavStore(storage: SettingsStorage) {
  return create<ProductNavState>()(
    persist(
      (set, get) => ({
        byProduct: {},
        save: (productId, place) => set({ byProduct: { ...get().byProduct, [productId]: place } }),
        get: (productId) => own(get().byProduct ?? {}, productId) ?? null,
      }),
      persistedOptions<ProductNavState>({ name: "vantrel-product-nav", storage, fields: ["byProduct"] }),
    ),
  );
}

// ---- StorageSettingsStore --------------------------------------------------------------------

export interface StorageSettingsState {
  /** Where new projects are created; null for the built-in location. */
  defaultStorageBase: string | null;
  setDefaultStorageBase(path: string | null): void;
}

export function createStorageSettingsStore(storage: SettingsStorage) {
  return create<StorageSettingsState>()(
    persist(
      (set) => ({
        defaultStorageBase: null,
        setDefaultStorageBase: (defaultStorageBase) => set({ defaultStorageBase }),
      }),
      persistedOptions<StorageSettingsState>({ name: "vantrel-settings", storage, fields: ["defaultStorageBase"] }),
    ),
  );
}

export type ActiveProductStore = ReturnType<typeof createActiveProductStore>;
export type LayoutStore = ReturnType<typeof createLayoutStore>;
export type ProductNavStore = ReturnType<typeof createProductNavStore>;
export type StorageSettingsStore = ReturnType<typeof createStorageSettingsStore>;
