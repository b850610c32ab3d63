// Records that other subsystems hand over as loose JSON read into the shapes the documents and AI
// services expect. Files in `.vantrel` may be edited by hand, so a record that lacks a field is
// skipped or given the field's empty value rather than reaching a service that would fail on it.
// Prompt cards are read by the documents folder's one conversion, shared with the graph view.
import type { BundlePort, ContextBundle } from "../../../ai";
import type { BundleStore } from "../../stores/files";

export { promptCardRef, promptCardRefs } from "../../../documents";

const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];

function contextBundle(value: unknown): ContextBundle | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  return typeof record.name === "string" ? { name: record.name, filePaths: texts(record.filePaths) } : null;
}

/** The records of `bundles.json` as the composer reads them; entries without a name are left out. */
export const contextBundles = (records: readonly unknown[]): ContextBundle[] =>
  records.map(contextBundle).filter((b): b is ContextBundle => b !== null);

/** The composer's bundle port over `bundles.json`. */
export function bundlePort(store: BundleStore): BundlePort {
  return {
    list: async (workspacePath) => contextBundles(await store.list(workspacePath)),
    saveAll: (workspacePath, bundles) => store.saveAll(workspacePath, bundles),
  };
}
