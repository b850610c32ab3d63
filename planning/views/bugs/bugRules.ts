// The bugs list's rules: which bugs it shows, which prompt cards a bug can run, and how a run
// is prepared before it goes to the prompt runner.
import type { Priority, Task } from "../../model/records";
import { byOrder } from "../../rules/order";
import { isBug, tasksOfProduct } from "../../rules/tasks";

export type BugFilter = "all" | "high" | "active";
export const bugFilters: ReadonlyArray<{ key: BugFilter; label: string }> = [
  { key: "all", label: "All" },
  { key: "high", label: "High priority" },
  { key: "active", label: "In progress" },
];

export function bugsOfProduct(tasks: readonly Task[], productId: string): Task[] {
  return tasksOfProduct(tasks, productId).filter(isBug);
}

/** The bugs the list shows, by `order` (ties keep collection order). */
export function listedBugs(bugs: readonly Task[], showFixed: boolean, filter: BugFilter): Task[] {
  const keep = (bug: Task) =>
    (showFixed || bug.status !== "done") &&
    (filter === "all" || (filter === "high" ? bug.priority === ("high" as Priority) : bug.status === "in-progress"));
  return byOrder(bugs.filter(keep));
}

/** What the bugs list reads of a prompt card. */
export interface RunCard {
  id: string;
  title?: string;
  body?: string;
  target?: string;
  taskId?: string;
}

const hasBody = (card: RunCard) => typeof card.body === "string" && card.body.trim() !== "";

/** Task id → ids of its cards with a non-blank body, in prompt-list order. */
export function runnablePrompts(cards: readonly RunCard[]): Map<string, string[]> {
  const map = new Map<string, string[]>();
  for (const card of cards) {
    if (!card.taskId || !hasBody(card)) continue;
    map.set(card.taskId, [...(map.get(card.taskId) ?? []), card.id]);
  }
  return map;
}

export const MODEL_TARGETS: readonly string[] = ["claude-cli", "api", "gemini", "lmstudio", "ollama"];
const WRITING_MODES = ["acceptEdits", "bypassPermissions"];

export type RunPlan =
  | { kind: "nothing" }
  | { kind: "refused"; message: string }
  | {
      kind: "run";
      ids: string[];
      /** The cards to move to the assistant program before the run, in run order. */
      moved: string[];
      confirm: { title: string; message: string } | null;
    };

/**
 * A bug's prompts run on a model: cards aimed at the clipboard or a terminal are moved to the
 * assistant program first. Letting that program edit files asks the user once.
 */
export function planBugRun(cards: readonly RunCard[], ids: readonly string[], permissionMode: string, workspaceName: string | undefined): RunPlan {
  if (ids.length === 0) return { kind: "nothing" };
  const byId = new Map(cards.map((c) => [c.id, c]));
  const run = ids.map((id) => byId.get(id)).filter((c): c is RunCard => !!c && hasBody(c));
  if (run.length === 0) return { kind: "refused", message: "No prompt to run yet — open it and write the instruction first." };
  const moving = new Set(run.filter((c) => !MODEL_TARGETS.includes(c.target ?? "")).map((c) => c.id));
  const targets = run.map((c) => (moving.has(c.id) ? "claude-cli" : c.target));
  const asks = targets.includes("claude-cli") && WRITING_MODES.includes(permissionMode);
  const n = run.length;
  const confirm = asks
    ? {
        title: n === 1 ? "Run prompt?" : `Run ${n} prompts?`,
        message: `This will let Claude modify files in ${workspaceName || "the workspace"} (permission mode: ${permissionMode}). Continue?`,
      }
    : null;
  return { kind: "run", ids: run.map((c) => c.id), moved: [...moving], confirm };
}
