import { useState } from "react";
import type { PromptTemplate } from "../types";
import { groupByCategory, type CategoryGroup } from "../categories";

/** The library tab's part of the prompts page state; fresh at every opening of the page. */
export interface LibraryTabState {
  search: string;
  selectedId: string | null;
  /** A new template not yet saved, shown in the editor. */
  draft: PromptTemplate | null;
  collapsed: ReadonlySet<string>;
}

export const initialLibraryTabState: LibraryTabState = { search: "", selectedId: null, draft: null, collapsed: new Set() };

export function newTemplateDraft(id: string): PromptTemplate {
  return { id, name: "", description: "", kind: "custom", body: "", variables: [], builtin: false };
}

/** Templates whose name, description, category or body holds the trimmed search, in any case, grouped by category. */
export function libraryGroups(templates: readonly PromptTemplate[], search: string): CategoryGroup<PromptTemplate>[] {
  const needle = search.trim().toLowerCase();
  const hit = (t: PromptTemplate) =>
    needle === "" || [t.name, t.description, t.category ?? "", t.body].some((field) => field.toLowerCase().includes(needle));
  return groupByCategory(templates.filter(hit));
}

export function useLibraryTabState() {
  return useState<LibraryTabState>(initialLibraryTabState);
}
