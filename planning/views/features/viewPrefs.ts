// The remembered layouts of the release, feature and bug views: small persisted stores in the
// settings file. Each loads once, on the first view that reads it.
import { useEffect } from "react";
import { create } from "zustand";
import { persist } from "zustand/middleware";
import { settingsStorage } from "../../../ui/stores";
import { persistedOptions } from "../../../ui/stores/persist";
import type { SettingsStorage } from "../../../ui/stores/settingsStorage";

export interface ModeState<M extends string> {
  mode: M;
  setMode(mode: M): void;
}

export interface ToggleState {
  on: boolean;
  toggle(): void;
  setOn(on: boolean): void;
}

/** A stored value outside `modes` (a hand edit, an older version) loads as the default. */
export function createModeStore<M extends string>(name: string, modes: readonly M[], fallback: M, storage: SettingsStorage) {
  return create<ModeState<M>>()(
    persist(
      (set) => ({ mode: fallback, setMode: (mode) => set({ mode }) }),
      persistedOptions<ModeState<M>>({
        name,
        storage,
        fields: ["mode"],
        load: (stored, state) => ({ ...state, mode: modes.includes(stored.mode as M) ? (stored.mode as M) : fallback }),
      }),
    ),
  );
}

export function createToggleStore(name: string, storage: SettingsStorage) {
  return create<ToggleState>()(
    persist(
      (set, get) => ({ on: true, toggle: () => set({ on: !get().on }), setOn: (on) => set({ on }) }),
      persistedOptions<ToggleState>({
        name,
        storage,
        fields: ["on"],
        load: (stored, state) => ({ ...state, on: typeof stored.on === "boolean" ? stored.on : true }),
      }),
    ),
  );
}

export type ReleaseViewMode = "board" | "classic";
export type ListMode = "short" | "full";

export const useReleaseViewStore = createModeStore<ReleaseViewMode>("vantrel-release-view", ["board", "classic"], "board", settingsStorage);
export const useFeatureListViewStore = createModeStore<ListMode>("vantrel-feature-list-view", ["short", "full"], "short", settingsStorage);
export const useFeatureViewStore = createModeStore<ListMode>("vantrel-feature-view", ["full", "short"], "full", settingsStorage);
export const useFeatureShowCompletedStore = createToggleStore("vantrel-feature-show-completed", settingsStorage);
export const useBugListViewStore = createModeStore<ListMode>("vantrel-bug-list-view", ["short", "full"], "short", settingsStorage);
export const useBugShowFixedStore = createToggleStore("vantrel-bug-show-fixed", settingsStorage);

const all = [
  useReleaseViewStore,
  useFeatureListViewStore,
  useFeatureViewStore,
  useFeatureShowCompletedStore,
  useBugListViewStore,
  useBugShowFixedStore,
];
let loading: Promise<void> | null = null;

/** Loads every store of this module once; later calls return the same promise. */
export function loadPlanningViewPrefs(): Promise<void> {
  loading ??= Promise.all(all.map((store) => store.persist.rehydrate())).then(() => undefined);
  return loading;
}

/** Starts the one load when a view that reads these stores is first shown. */
export function useViewPrefsLoaded(): void {
  useEffect(() => {
    void loadPlanningViewPrefs();
  }, []);
}
