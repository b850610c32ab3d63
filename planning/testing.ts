// Test helpers: record builders with every required field, and a memory storage.
import type { StateStorage } from "zustand/middleware";
import type { Bugfix, Feature, Release, Task } from "./model/records";

export function release(over: Partial<Release> & { id: string }): Release {
  return { productId: "p", version: "1.0.0", status: "planned", items: [], createdAt: 0, order: 0, ...over };
}

export function feature(over: Partial<Feature> & { id: string }): Feature {
  return { productId: "p", title: over.id, stage: "idea", priority: "med", createdAt: 0, order: 0, ...over };
}

export function task(over: Partial<Task> & { id: string }): Task {
  return { productId: "p", title: over.id, status: "todo", priority: "med", todos: [], createdAt: 0, order: 0, ...over };
}

export function bugfix(over: Partial<Bugfix> & { id: string; releaseId: string }): Bugfix {
  return { productId: "p", status: "open", createdAt: 0, ...over };
}

/** A preference storage over a map, as the settings file would hold the envelopes. Test-only. */
export function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  const storage: StateStorage = {
    getItem: (name) => data.get(name) ?? null,
    setItem: (name, value) => void data.set(name, value),
    removeItem: (name) => void data.delete(name),
  };
  return { storage, data };
}
