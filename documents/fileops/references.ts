// Paths to documents that prompt cards, context bundles and the composer selection keep. Each
// helper gives back the very same value when nothing in it changes, so callers can tell by
// identity whether anything needs saving.

type Rec = Record<string, unknown>;

function stringList(value: unknown): string[] | null {
  return Array.isArray(value) && value.every((item) => typeof item === "string") ? (value as string[]) : null;
}

/** Every entry equal to `from` becomes `to`; the same list when none is. */
export function renamePathInList<L extends readonly string[]>(list: L, from: string, to: string): L | string[] {
  if (!list.includes(from)) return list;
  return list.map((item) => (item === from ? to : item));
}

function renameField<T extends Rec>(records: readonly T[], field: string, from: string, to: string): readonly T[] {
  let changed = false;
  const next = records.map((record) => {
    const list = stringList(record[field]);
    if (!list) return record;
    const renamed = renamePathInList(list, from, to);
    if (renamed === list) return record;
    changed = true;
    return { ...record, [field]: renamed };
  });
  return changed ? next : records;
}

export function renameCardContextPaths<T extends Rec>(cards: readonly T[], from: string, to: string): readonly T[] {
  return renameField(cards, "contextPaths", from, to);
}

export function renameBundleFilePaths<T extends Rec>(bundles: readonly T[], from: string, to: string): readonly T[] {
  return renameField(bundles, "filePaths", from, to);
}

/** Cards whose `contextPaths` hold the path plus bundles whose `filePaths` do, each counted once. */
export function countDocReferences(cards: readonly Rec[], bundles: readonly Rec[], relpath: string): number {
  const holds = (field: string) => (record: Rec) => stringList(record[field])?.includes(relpath) ?? false;
  return cards.filter(holds("contextPaths")).length + bundles.filter(holds("filePaths")).length;
}

/** Where the shell keeps the references; the savers write the whole list. */
export interface DocReferencePorts {
  cards(): readonly Rec[];
  setCards(cards: Rec[]): void;
  saveCards(workspacePath: string, cards: Rec[]): Promise<void>;
  bundles(): readonly Rec[];
  setBundles(bundles: Rec[]): void;
  saveBundles(workspacePath: string, bundles: Rec[]): Promise<void>;
  selection(): readonly string[];
  setSelection(paths: string[]): void;
}

/**
 * Points every kept reference at the new path and gives the number of cards and bundles that
 * held the old one. The stores change before the saves, so a failed save still leaves the
 * window consistent; its error is passed on.
 */
export async function updateDocReferences(
  ports: DocReferencePorts,
  workspacePath: string,
  from: string,
  to: string,
): Promise<number> {
  return updateDocReferencesFor(ports, workspacePath, [[from, to]]);
}

/**
 * `updateDocReferences` for several moves at once, with one change of each list and one save of
 * each file: the count is the sum of each move's count. The old relpaths are distinct and the
 * new ones name no document yet, so the moves do not touch each other's entries.
 */
export async function updateDocReferencesFor(
  ports: DocReferencePorts,
  workspacePath: string,
  moves: readonly (readonly [from: string, to: string])[],
): Promise<number> {
  const cards = ports.cards();
  const bundles = ports.bundles();
  const selection = ports.selection();
  let count = 0;
  let nextCards = cards;
  let nextBundles = bundles;
  let nextSelection: readonly string[] = selection;
  for (const [from, to] of moves) {
    if (from === to) continue;
    count += countDocReferences(cards, bundles, from);
    nextCards = renameCardContextPaths(nextCards, from, to);
    nextBundles = renameBundleFilePaths(nextBundles, from, to);
    nextSelection = renamePathInList(nextSelection, from, to);
  }
  if (nextSelection !== selection) ports.setSelection([...nextSelection]);
  if (nextCards !== cards) ports.setCards([...nextCards]);
  if (nextBundles !== bundles) ports.setBundles([...nextBundles]);
  if (nextCards !== cards) await ports.saveCards(workspacePath, [...nextCards]);
  if (nextBundles !== bundles) await ports.saveBundles(workspacePath, [...nextBundles]);
  return count;
}
