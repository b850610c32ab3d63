// Writing a whole collection file after a list change, without the caller waiting. Writes of
// one file run one at a time and a write that is overtaken by a newer list is skipped, so the
// list of the latest change is the one that stays on disk.
import { errorText } from "../../../ui/shell/errorText";
import { useToastStore } from "../../../ui/stores";

type Write<T> = (workspacePath: string, items: T[]) => Promise<void>;

interface Lane {
  running: boolean;
  next: { workspacePath: string; items: unknown[]; write: Write<unknown> } | null;
}

const lanes = new Map<string, Lane>();

async function drain(lane: Lane): Promise<void> {
  lane.running = true;
  while (lane.next) {
    const job = lane.next;
    lane.next = null;
    try {
      await job.write(job.workspacePath, job.items);
    } catch (error) {
      useToastStore.getState().error(errorText(error));
    }
  }
  lane.running = false;
}

/**
 * Starts the save of `items` to the collection `file` of the workspace; a failure is shown as
 * an error toast. Nothing is written without an open workspace.
 */
export function saveList<T>(file: string, workspacePath: string | null | undefined, items: T[], write: Write<T>): void {
  if (!workspacePath) return;
  const key = `${workspacePath}\u0000${file}`;
  let lane = lanes.get(key);
  if (!lane) lanes.set(key, (lane = { running: false, next: null }));
  lane.next = { workspacePath, items, write: write as Write<unknown> };
  if (!lane.running) void drain(lane);
}
