// The reference documents are bundled as text at build time; nothing is read from disk.
import { loadPromptLibrary } from "./referenceLibrary";
import type { PromptTemplate } from "./types";

/** Path ("/content/cc-prompts/<base>.md") to document text. */
export const promptLibrary: Readonly<Record<string, string>> = import.meta.glob("/content/cc-prompts/*.md", {
  query: "?raw",
  import: "default",
  eager: true,
});

let built: readonly PromptTemplate[] | null = null;

/** The reference templates, built on first use and kept; the `extraPromptBuiltins` of the templates service. */
export function referencePromptTemplates(): readonly PromptTemplate[] {
  built ??= Object.freeze(loadPromptLibrary(promptLibrary));
  return built;
}
