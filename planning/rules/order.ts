// Reorderable records carry an integer `order`; a record read from an older or
// hand-edited file may lack it, and then sorts as 0.
import { orderValue } from "../../documents";

export { orderValue } from "../../documents";

/** A new list by `order` ascending; ties keep list order. */
export function byOrder<T extends { order?: unknown }>(records: readonly T[]): T[] {
  return [...records].sort((a, b) => orderValue(a) - orderValue(b));
}

/** The highest `order` among the records and 0, plus 1: at least 1. */
export function nextOrderAfter(records: ReadonlyArray<{ order?: unknown }>): number {
  return Math.max(0, ...records.map(orderValue)) + 1;
}
