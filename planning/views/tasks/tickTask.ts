// Ticking a task from a list that is not the Tasks view: the inspector's board and Today.
import type { Task } from "../../model/records";
import type { CollectionStore } from "../../../ui/stores/collections";
import { errorText } from "../../../ui/shell/errorText";
import { tickedStatus } from "./taskList";

/** "done" becomes "todo", anything else "done"; the store changes even when the save fails. */
export async function toggleTaskDone(
  taskId: string,
  deps: {
    workspacePath: string | null;
    tasks: CollectionStore<Task>;
    saveAll(workspacePath: string, items: Task[]): Promise<void>;
    error(message: string): void;
  },
): Promise<void> {
  if (!deps.workspacePath) return;
  const items = deps.tasks.getState().items.map((t) => (t.id === taskId ? { ...t, status: tickedStatus(t.status) } : t));
  deps.tasks.getState().setItems(items);
  try {
    await deps.saveAll(deps.workspacePath, items);
  } catch (err) {
    deps.error(errorText(err));
  }
}
