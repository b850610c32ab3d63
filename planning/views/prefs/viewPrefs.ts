// The persisted view preferences of the planning lists and pages: one small store per name,
// saved under that name in the settings file. Stores of one shape come from one factory.
import { create } from "zustand";
import { createJSONStorage, persist, type StateStorage } from "zustand/middleware";
import { settingsStorage } from "../../../ui/stores";

export interface ViewModeState<M extends string = string> {
  mode: M;
  setMode(mode: M): void;
}

export interface ShowCompletedState {
  on: boolean;
  toggle(): void;
  setOn(on: boolean): void;
}

// The saved state is taken as stored, but only under the data key: a saved member named like an
// operation must not replace the operation.
function dataOnly<S>(key: keyof S) {
  return (stored: unknown, current: S): S => {
    if (typeof stored !== "object" || stored === null || !(key in stored)) return current;
    return { ...current, [key]: (stored as Record<string, unknown>)[key as string] };
  };
}

/** `ViewModeStore`: a mode per name, its default until the saved one has loaded. */
export function createViewModeStore<M extends string>(name: string, fallback: M, storage: StateStorage) {
  return create<ViewModeState<M>>()(
    persist((set) => ({ mode: fallback, setMode: (mode) => set({ mode }) }), {
      name,
      version: 0,
      storage: createJSONStorage(() => storage),
      partialize: (state) => ({ mode: state.mode }),
      merge: dataOnly<ViewModeState<M>>("mode"),
    }),
  );
}

/** `ShowCompletedToggle`: an on/off choice per name. */
export function createShowCompletedToggle(name: string, fallback: boolean, storage: StateStorage) {
  return create<ShowCompletedState>()(
    persist(
      (set, get) => ({ on: fallback, toggle: () => set({ on: !get().on }), setOn: (on) => set({ on }) }),
      {
        name,
        version: 0,
        storage: createJSONStorage(() => storage),
        partialize: (state) => ({ on: state.on }),
        merge: dataOnly<ShowCompletedState>("on"),
      },
    ),
  );
}

export type ViewModeStore<M extends string = string> = ReturnType<typeof createViewModeStore<M>>;
export type ShowCompletedStore = ReturnType<typeof createShowCompletedToggle>;

export type ListMode = "short" | "full";

// Created on first use, so a window that never shows a planning view never reads them.
function lazy<T>(make: () => T): () => T {
  let value: T | undefined;
  return () => (value ??= make());
}

const modeStore = <M extends string>(name: string, fallback: M) =>
  lazy(() => createViewModeStore<M>(name, fallback, settingsStorage));
const toggleStore = (name: string) => lazy(() => createShowCompletedToggle(name, true, settingsStorage));

export const taskListViewStore = modeStore<ListMode>("vantrel-task-list-view", "short");
export const taskViewStore = modeStore<ListMode>("vantrel-task-view", "full");
export const taskShowCompletedStore = toggleStore("vantrel-task-show-completed");
// The feature and bug preferences (and the release page's mode) are created beside their views;
// one store per name in a window, so they are not made here a second time.

// The hooks the views read; each subscribes to the whole (small) state.
export const useTaskListView = () => taskListViewStore()();
export const useTaskView = () => taskViewStore()();
export const useTaskShowCompleted = () => taskShowCompletedStore()();
