// The shell-side actions behind the top bar's menus: "Add new" and the workspace switcher.
import type { Services } from "../../../stores/services";
import type { PendingCreateKind } from "../../../stores/memoryStores";
import { errorText } from "../../../shell/errorText";

export type AddNewKind = "idea" | PendingCreateKind;

/** The "Add new" menu, in its order. */
export const ADD_NEW_KINDS: readonly { kind: AddNewKind; label: string; icon: string }[] = [
  { kind: "idea", label: "New idea", icon: "lightbulb" },
  { kind: "bug", label: "New bug", icon: "bug" },
  { kind: "feature", label: "New feature", icon: "columns" },
  { kind: "task", label: "New task", icon: "square-check" },
  { kind: "note", label: "New note", icon: "file-text" },
];

export interface AddNewDeps {
  /** The shell's tool opener (the tasks tool also resets the segment to tasks). */
  goToTool(tool: string): void;
  /** Writes the route's tool as it is, leaving the plan segment alone. */
  navigate(tool: string): void;
  setSegment(segment: "tasks" | "bugs"): void;
  openNewIdea(): void;
  request(kind: PendingCreateKind): void;
}

/** Opens the tool that owns the kind, then leaves the request its view takes up when shown. */
export function addNew(kind: AddNewKind, deps: AddNewDeps): void {
  switch (kind) {
    case "idea":
      deps.goToTool("inbox");
      deps.openNewIdea();
      return;
    case "bug":
      // goToTool("tasks") would switch the segment back to tasks.
      deps.setSegment("bugs");
      deps.navigate("tasks");
      deps.request("bug");
      return;
    case "feature":
      deps.goToTool("features");
      deps.request("feature");
      return;
    case "task":
      deps.goToTool("tasks");
      deps.request("task");
      return;
    case "note":
      deps.goToTool("notes");
      deps.request("note");
      return;
  }
}

/** "Open workspace…": the folder dialog, then the chosen folder in a further window. */
export async function openWorkspaceInNewWindow(
  services: Pick<Services, "openWorkspace" | "openNewWindow">,
  toastError: (message: string) => void,
): Promise<void> {
  try {
    const ref = await services.openWorkspace();
    if (ref) await services.openNewWindow(ref.path);
  } catch (err) {
    toastError(errorText(err));
  }
}
