// Running a bug's prompt cards: retarget, confirm when the assistant may edit files, then hand
// the ids to the prompt runner, which reports the outcome itself.
import { useCallback } from "react";
import { useServices } from "../../../ui/stores/services";
import { errorText } from "../../../ui/shell/errorText";
import { useDialogs } from "../../../ui/shell/useDialogs";
import { useToastStore, useWorkspaceStore } from "../../../ui/stores";
import { planBugRun, type RunCard } from "./bugRules";
import { usePromptCardStore } from "../../../ai";

/** The prompt runner and the assistant settings, handed in by the app root. */
export interface BugPromptRunner {
  /** Runs the cards one after another as one job (the board's runner). */
  runCards(ids: string[]): Promise<void>;
  permissionMode: string;
}

export function useRunBugPrompts(runner: BugPromptRunner | undefined) {
  const services = useServices();
  const dialogs = useDialogs();
  const { confirm } = dialogs;
  const runBugPrompts = useCallback(
    async (ids: string[]) => {
      if (!runner || usePromptCardStore.getState().running) return;
      const toast = useToastStore.getState();
      const workspace = useWorkspaceStore.getState().workspace;
      const cards: readonly RunCard[] = usePromptCardStore.getState().prompts;
      const plan = planBugRun(cards, ids, runner.permissionMode, workspace?.name);
      if (plan.kind === "nothing") return;
      if (plan.kind === "refused") return toast.error(plan.message);
      if (plan.moved.length > 0) {
        const store = usePromptCardStore.getState();
        const moved = new Set(plan.moved);
        const all = store.prompts.map((card) => (moved.has(card.id) ? { ...card, target: "claude-cli" } : card));
        store.setPrompts(all);
        if (workspace) {
          try {
            await services.prompts.savePrompts(workspace.path, all);
          } catch (err) {
            return toast.error(errorText(err));
          }
        }
      }
      if (plan.confirm && !(await confirm({ ...plan.confirm, confirmLabel: "Run", danger: true }))) return;
      await runner.runCards(plan.ids);
    },
    [runner, services, confirm],
  );
  return { runBugPrompts, dialogNode: dialogs.dialogNode };
}
