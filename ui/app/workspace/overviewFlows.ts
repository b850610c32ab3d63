// The shell's side of the overview pages: where a notification leads, and ticking a task from
// Today.
import type { TaskStatus } from "../../../planning";
import { tickedStatus } from "../../../planning/views/tasks/taskList";
import { errorText } from "../../shell/errorText";
import type { CollectionStore } from "../../stores/collections";
import type { WorkspaceRecord } from "../../stores";

export interface NotificationTarget {
  tool: string;
  id?: string;
}

export interface OverviewNav {
  navigate(tool: string, detailId?: string | null): void;
  setSegment(segment: "tasks" | "bugs"): void;
}

export function openNotificationRef(ref: NotificationTarget, nav: OverviewNav): void {
  if (ref.tool === "tasks") {
    nav.setSegment("tasks");
    nav.navigate("tasks", ref.id ?? null);
  } else if (ref.tool === "releases") nav.navigate("releases", ref.id ?? null);
  else nav.navigate("inbox");
}

/** "done" becomes "todo", anything else "done"; the store changes even when the save fails. */
export async function toggleTaskDone(
  taskId: string,
  deps: {
    workspacePath: string | null;
    tasks: CollectionStore<WorkspaceRecord>;
    saveAll(workspacePath: string, items: WorkspaceRecord[]): Promise<void>;
    error(message: string): void;
  },
): Promise<void> {
  if (!deps.workspacePath) return;
  const items = deps.tasks.getState().items.map((t) => (t.id === taskId ? { ...t, status: tickedStatus(t.status as TaskStatus) } : t));
  deps.tasks.getState().setItems(items);
  try {
    await deps.saveAll(deps.workspacePath, items);
  } catch (err) {
    deps.error(errorText(err));
  }
}
