import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import type { PreferenceStorage } from "../ports";

export const INTEGRATION_SWITCHES_NAME = "vantrel-plugins";

export interface IntegrationSwitchState {
  /** Integration id → true when switched off; an absent id is on. */
  disabled: Record<string, true>;
  isEnabled(id: string): boolean;
  setEnabled(id: string, enabled: boolean): void;
}

/** The on/off switches of the integrations; everything starts on. */
export function createIntegrationSwitchStore(deps: { storage: PreferenceStorage }) {
  return create<IntegrationSwitchState>()(
    persist(
      (set, get) => ({
        disabled: {},
        isEnabled(id) {
          // Loaded as stored: a malformed saved map must not break every send.
          const disabled: unknown = get().disabled;
          return !(disabled !== null && typeof disabled === "object" && (disabled as Record<string, unknown>)[id] === true);
        },
        setEnabled(id, enabled) {
          const current: Record<string, true> = { ...get().disabled };
          if (enabled) delete current[id];
          else current[id] = true;
          set({ disabled: current });
        },
      }),
      {
        name: INTEGRATION_SWITCHES_NAME,
        version: 0,
        storage: createJSONStorage(() => deps.storage),
        partialize: (state) => ({ disabled: state.disabled }),
      },
    ),
  );
}

export type IntegrationSwitchStore = ReturnType<typeof createIntegrationSwitchStore>;
