// The optimistic write of a planning list: the whole new list goes to its store at once, then
// the file is written whole; a failed write shows its text and the in-memory list keeps the
// change, so the next successful write stores it.
import { errorText } from "../../ui/shell/errorText";
import { useToastStore } from "../../ui/stores";

interface ListTarget<S> {
  getState(): { setItems(items: S[]): void };
}

/** Resolves once the write has settled (never rejects); without a workspace nothing is written. */
export function commitList<S>(
  store: ListTarget<S>,
  items: S[],
  save: (workspacePath: string, items: readonly S[]) => Promise<void>,
  workspacePath: string | null | undefined,
): Promise<void> {
  const list = items;
  store.getState().setItems(list);
  if (!workspacePath) return Promise.resolve();
  return Promise.resolve()
    .then(() => save(workspacePath, list))
    .catch((err: unknown) => useToastStore.getState().error(errorText(err)));
}
