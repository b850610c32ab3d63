// `OnboardingStore`: the workspaces whose first-release dialog is still to be shown. Persisted,
// so a new workspace shows the dialog again at its next opening until the user decides.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import { settingsStorage } from "../../ui/stores";
import { persistedOptions } from "../../ui/stores/persist";
import type { SettingsStorage } from "../../ui/stores/settingsStorage";

export const ONBOARDING_STORE_NAME = "vantrel-onboarding";

export interface OnboardingState {
  /** Workspace path → true. */
  pending: Record<string, true>;
  markPending(workspacePath: string): void;
  clearPending(workspacePath: string): void;
}

/** A hand-edited file may hold anything; only entries set to true count. */
export function pendingMap(stored: unknown): Record<string, true> {
  const out: Record<string, true> = {};
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return out;
  for (const [path, value] of Object.entries(stored)) if (value === true) out[path] = true;
  return out;
}

export function isPending(state: Pick<OnboardingState, "pending">, workspacePath: string): boolean {
  return Object.prototype.hasOwnProperty.call(state.pending, workspacePath) && state.pending[workspacePath] === true;
}

export function createOnboardingStore(storage: SettingsStorage) {
  return create<OnboardingState>()(
    persist(
      (set, get) => ({
        pending: {},
        markPending: (path) => set({ pending: { ...get().pending, [path]: true } }),
        clearPending: (path) => {
          const { [path]: _gone, ...rest } = get().pending;
          set({ pending: rest });
        },
      }),
      persistedOptions<OnboardingState>({
        name: ONBOARDING_STORE_NAME,
        storage,
        fields: ["pending"],
        load: (stored, current) => ({ ...current, pending: pendingMap(stored.pending) }),
      }),
    ),
  );
}

export type OnboardingStore = ReturnType<typeof createOnboardingStore>;

/** This window's store; start-up loads it with the other persisted stores. */
export const useOnboardingStore = createOnboardingStore(settingsStorage);
