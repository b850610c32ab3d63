// How a preference store loads and saves itself through the settings storage: the saved form is
// the `StoreEnvelope` text {"state": {...persisted fields}, "version": 0}.
import type { PersistOptions, PersistStorage, StorageValue } from "zustand/middleware";
import type { SettingsStorage } from "./settingsStorage";

export const ENVELOPE_VERSION = 0;

/**
 * Reads an envelope text. Invalid JSON, a value that is not an object, or a `version` that is a
 * number other than 0 gives null, so the store keeps its defaults and nothing is written back.
 */
export function parseEnvelope(text: string | null): StorageValue<unknown> | null {
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { state, version } = value as { state?: unknown; version?: unknown };
  if (typeof version === "number" && version !== ENVELOPE_VERSION) return null;
  return { state, version: ENVELOPE_VERSION };
}

/** The storage a persisted store writes its envelope through. */
export function envelopeStorage<P>(settings: SettingsStorage): PersistStorage<P> {
  return {
    async getItem(name) {
      return parseEnvelope(await settings.getItem(name)) as StorageValue<P> | null;
    },
    setItem: (name, value) => settings.setItem(name, JSON.stringify({ state: value.state, version: ENVELOPE_VERSION })),
    removeItem: (name) => settings.removeItem(name),
  };
}

/** The stored fields that the store persists; anything else in the file is ignored. */
export function storedFields<S>(stored: unknown, fields: readonly (keyof S)[]): Partial<S> {
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return {};
  const out: Partial<S> = {};
  for (const field of fields) {
    if (Object.prototype.hasOwnProperty.call(stored, field)) {
      out[field] = (stored as Record<keyof S, S[keyof S]>)[field];
    }
  }
  return out;
}

export interface PersistedStoreSpec<S> {
  name: string;
  storage: SettingsStorage;
  fields: readonly (keyof S)[];
  /** Combines the stored fields with the current state; a shallow merge when absent. */
  load?(stored: Partial<S>, current: S): S;
  /** Runs when the load ends, whichever way. */
  afterLoad?(): void;
}

/**
 * The persist options of a preference store. Only the listed fields are saved and only they are
 * taken from the file (a stored member named like an operation never replaces it). Loading is
 * left to `loadPersistedStores`, so creating a store does no I/O.
 */
export function persistedOptions<S>(spec: PersistedStoreSpec<S>): PersistOptions<S, Partial<S>> {
  return {
    name: spec.name,
    version: ENVELOPE_VERSION,
    storage: envelopeStorage<Partial<S>>(spec.storage),
    skipHydration: true,
    partialize: (state) => {
      const out: Partial<S> = {};
      for (const field of spec.fields) out[field] = state[field];
      return out;
    },
    merge: (stored, current) => {
      const fields = storedFields<S>(stored, spec.fields);
      return spec.load ? spec.load(fields, current) : { ...current, ...fields };
    },
    onRehydrateStorage: () => () => spec.afterLoad?.(),
  };
}
