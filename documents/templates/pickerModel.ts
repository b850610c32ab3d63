// What the template picker lists for a search text: uncategorised templates as cards, the rest
// in one group per category.
import type { DocTemplate } from "./docTemplate";

/** An empty search matches everything; otherwise a case-blind substring of name or description. */
export function matchesSearch(template: DocTemplate, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (needle === "") return true;
  return template.name.toLowerCase().includes(needle) || template.description.toLowerCase().includes(needle);
}

export interface TemplateGroup {
  category: string;
  templates: DocTemplate[];
}

export interface PickerListing {
  cards: DocTemplate[];
  /** In the order each category first occurs in the list. */
  groups: TemplateGroup[];
  count: number;
}

export function pickerListing(templates: readonly DocTemplate[], search: string): PickerListing {
  const cards: DocTemplate[] = [];
  const groups = new Map<string, DocTemplate[]>();
  let count = 0;
  for (const t of templates) {
    if (!matchesSearch(t, search)) continue;
    count += 1;
    const category = t.category?.trim() ?? "";
    if (category === "") cards.push(t);
    else groups.set(category, [...(groups.get(category) ?? []), t]);
  }
  return { cards, groups: [...groups].map(([category, list]) => ({ category, templates: list })), count };
}
