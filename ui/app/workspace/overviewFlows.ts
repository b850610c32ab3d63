// The shell's side of the overview pages: where a notification leads, and ticking a task from
// Today.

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

// Ticking a task is the planning folder's own write.
export { toggleTaskDone } from "../../../planning";
