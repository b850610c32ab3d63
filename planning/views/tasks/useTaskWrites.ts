// Every change of a task goes into the full task list of the workspace, into the store, and
// is saved whole without waiting.
import type { Task } from "../../model/records";
import { useServices } from "../../../ui/stores/services";
import { useWorkspaceStore } from "../../../ui/stores";
import { saveList } from "../prefs/saveList";
import { replaceTasks } from "./taskList";
import { useTasksStore } from "../../stores";

export interface TaskWrites {
  /** Puts the whole new list in place. */
  setAll(next: Task[]): void;
  update(...changed: Task[]): void;
  remove(id: string): void;
}

export function useTaskWrites(): TaskWrites {
  const services = useServices();
  const current = () => useTasksStore.getState().items;
  const setAll = (next: Task[]) => {
    useTasksStore.getState().setItems(next);
    saveList("tasks", useWorkspaceStore.getState().workspace?.path, next, (ws, items) => services.tasks.saveAll(ws, items));
  };
  return {
    setAll,
    update: (...changed) => setAll(replaceTasks(current(), changed)),
    remove: (id) => setAll(current().filter((task) => task.id !== id)),
  };
}
