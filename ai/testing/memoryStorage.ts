import type { PreferenceStorage } from "../ports";

/** A preference storage over a map, as the settings file would hold the envelopes. Test-only. */
export function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  const storage: PreferenceStorage = {
    getItem: (name) => data.get(name) ?? null,
    setItem: (name, value) => void data.set(name, value),
    removeItem: (name) => void data.delete(name),
  };
  return { storage, data };
}
