// The reference prompts shipped with the UI, turned into read-only built-in templates.
import { parseFrontmatter, type FrontmatterValue } from "../../documents";
import { compareNames } from "./categories";
import type { PromptTemplate } from "./types";

const textOr = (value: FrontmatterValue | undefined, fallback: string) => (typeof value === "string" ? value : fallback);

/** One built-in template per document of the map (document path to text), by category then name. */
export function loadPromptLibrary(documents: Readonly<Record<string, string>>): PromptTemplate[] {
  const templates = Object.entries(documents).map(([path, text]): PromptTemplate => {
    const base = path.slice(path.lastIndexOf("/") + 1).replace(/\.md$/, "");
    const { data, body } = parseFrontmatter(text);
    return {
      id: `cc:${base}`,
      name: textOr(data.title, base),
      description: textOr(data.description, ""),
      kind: "custom",
      category: textOr(data.category, "Claude Code"),
      body: body.trim(),
      variables: [],
      builtin: true,
    };
  });
  return templates.sort((a, b) => compareNames(a.category ?? "", b.category ?? "") || compareNames(a.name, b.name));
}
