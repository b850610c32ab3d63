// The stores of this window. Creating them does no I/O; `loadPersistedStores` starts the loads.
import * as hostApi from "../shell/hostApi";
import { useUnsavedFilesStore } from "./fileProblems";
import type { Attachment } from "./files/attachmentFiles";
import { createAppearanceStore } from "./appearance";
import type { Identified } from "./collections";
import {
  createHelpStore,
  createIdeaCaptureStore,
  createPendingCreateStore,
  createReleaseScopeStore,
  createToastStore,
} from "./memoryStores";
import {
  createActiveProductStore,
  createLayoutStore,
  createProductNavStore,
  createStorageSettingsStore,
} from "./preferences";
import { createSettingsStorage, type SettingsProblem } from "./settingsStorage";
import { createWorkspaceStore } from "./workspace";
import { createPlanSegmentStore, createRouteStore } from "./navigation";
import { createTemplateListStore } from "./loadedData";

export type { SettingsProblem };

/** Any record of a workspace collection; its owner gives it its full type. */
export type WorkspaceRecord = Identified & { [field: string]: unknown };
/** Ideas and tasks keep their attached files. */
export type RecordWithAttachments = WorkspaceRecord & { attachments?: Attachment[] };

const SETTINGS_FILE = "settings.json";
const settingsListeners = new Set<(problem: SettingsProblem) => void>();

/** The window's one settings storage over the host's `read_settings` and `write_settings`. */
export const settingsStorage = createSettingsStorage(
  { readSettings: () => hostApi.host.readSettings(), writeSettings: async (text) => void (await hostApi.host.writeSettings(text)) },
  {
    onProblem: (problem) => settingsListeners.forEach((fn) => fn(problem)),
    onWriteFailed: (message) => {
      useToastStore.getState().error(message);
      useUnsavedFilesStore.getState().add(SETTINGS_FILE, message);
    },
    onWritten: () => useUnsavedFilesStore.getState().remove(SETTINGS_FILE),
  },
);

/** Hears when the settings file turns out unreadable; returns the unsubscribe. */
export function onSettingsProblem(listener: (problem: SettingsProblem) => void): () => void {
  settingsListeners.add(listener);
  return () => settingsListeners.delete(listener);
}

export const useAppearanceStore = createAppearanceStore(settingsStorage);
export const useWorkspaceStore = createWorkspaceStore(settingsStorage);
export const useActiveProductStore = createActiveProductStore(settingsStorage);
export const useLayoutStore = createLayoutStore(settingsStorage);
export const useProductNavStore = createProductNavStore(settingsStorage);
export const useStorageSettingsStore = createStorageSettingsStore(settingsStorage);

export const useReleaseScopeStore = createReleaseScopeStore();
export const useIdeaCaptureStore = createIdeaCaptureStore();
export const usePendingCreateStore = createPendingCreateStore();
export const useHelpStore = createHelpStore();
export const useToastStore = createToastStore();
export const useRouteStore = createRouteStore();
export const usePlanSegmentStore = createPlanSegmentStore();
export const useTemplateListStore = createTemplateListStore();

const persisted = [
  useAppearanceStore,
  useWorkspaceStore,
  useActiveProductStore,
  useLayoutStore,
  useProductNavStore,
  useStorageSettingsStore,
];

/** Starts the load of every persisted store of the frame; they finish asynchronously. */
export function loadPersistedStores(): Promise<void> {
  return Promise.all(persisted.map((store) => store.persist.rehydrate())).then(() => undefined);
}

/**
 * The stores that take in what other windows saved to the settings file. The active product
 * and the product navigation say where this window is, so another window's choice stays there.
 */
const followed = [useAppearanceStore, useWorkspaceStore, useLayoutStore, useStorageSettingsStore];

/** A persisted store that can load its saved state again. */
export interface FollowedStore {
  persist: { getOptions(): { name?: string }; rehydrate(): Promise<void> | void };
}

/**
 * Reads the settings file again and loads the stores whose saved state another window changed:
 * the frame's own, and the subsystems' stores the caller names.
 */
export async function takeInSettings(more: readonly FollowedStore[] = []): Promise<void> {
  const names = new Set(await settingsStorage.takeIn());
  if (names.size === 0) return;
  const stores: readonly FollowedStore[] = [...followed, ...more];
  await Promise.all(stores.filter((store) => names.has(store.persist.getOptions().name ?? "")).map((store) => store.persist.rehydrate()));
}
