// Category rules shared by every view that groups templates or cards.

/** The group of records without a category; grouped views put it last. */
export const UNCATEGORIZED = "Uncategorized";

const collator = new Intl.Collator();
export const compareNames = (a: string, b: string): number => collator.compare(a, b);

/**
 * The category a built-in is listed under: the override of its own trimmed category when one
 * exists ("" meaning none), else its own category unchanged.
 */
export function effectiveCategory(own: string | undefined, overrides: Readonly<Record<string, string>>): string | undefined {
  const key = (own ?? "").trim();
  if (key !== "" && Object.prototype.hasOwnProperty.call(overrides, key)) {
    const value = String(overrides[key] ?? "").trim();
    return value === "" ? undefined : value;
  }
  return own;
}

/** The trimmed, non-empty categories of the records, each once, in locale order. */
export function sortedCategories(records: readonly { category?: unknown }[]): string[] {
  const names = new Set<string>();
  for (const r of records) {
    const name = typeof r.category === "string" ? r.category.trim() : "";
    if (name !== "") names.add(name);
  }
  return [...names].sort(compareNames);
}

export interface CategoryGroup<T> {
  name: string;
  items: T[];
}

/** Groups by trimmed category, groups in locale order, "Uncategorized" last; items keep their order. */
export function groupByCategory<T extends { category?: unknown }>(records: readonly T[]): CategoryGroup<T>[] {
  const groups = new Map<string, T[]>();
  for (const r of records) {
    const trimmed = typeof r.category === "string" ? r.category.trim() : "";
    const name = trimmed === "" ? UNCATEGORIZED : trimmed;
    const list = groups.get(name);
    if (list) list.push(r);
    else groups.set(name, [r]);
  }
  return [...groups.entries()]
    .map(([name, items]) => ({ name, items }))
    .sort((a, b) => {
      if (a.name === UNCATEGORIZED) return b.name === UNCATEGORIZED ? 0 : 1;
      if (b.name === UNCATEGORIZED) return -1;
      return compareNames(a.name, b.name);
    });
}
