// What a window opens once its persisted preferences have been read.
import { workspaceFromPath, type WorkspaceRef } from "../shell/workspaceNames";

export interface StartInputs {
  initialWorkspacePath: string | null;
  isSecondaryWindow: boolean;
  /** A workspace is already open in this window. */
  workspaceOpen: boolean;
  lastPath: string | null;
}

/**
 * The host's path wins, even in a further window; a further window without one stays on the
 * launcher; the main window reopens the last workspace. Null: nothing to open.
 */
export function startChoice(inputs: StartInputs): WorkspaceRef | null {
  if (inputs.initialWorkspacePath) return workspaceFromPath(inputs.initialWorkspacePath);
  if (inputs.isSecondaryWindow) return null;
  if (!inputs.workspaceOpen && inputs.lastPath) return workspaceFromPath(inputs.lastPath);
  return null;
}
