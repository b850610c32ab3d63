// What the prompt board shows of its cards, and when a run has to ask before it starts. Pure
// over card lists, so the page and the board stay thin.
import { permissionModeAllowsEdits, type PromptCard, type PromptStage } from "../prompts/cards";
import { nonInteractivePermissionMode } from "../senders/assistantArgs";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";

export const UNTITLED = "Untitled prompt";

/** The colour of each column's dot. */
export const stageDotColors: Readonly<Record<PromptStage, string>> = {
  idea: "var(--butter-600)",
  todo: "var(--fg-3)",
  "in-progress": "var(--composer)",
  done: "var(--sage-600)",
};

export const cardTitle = (card: Pick<PromptCard, "title">) => (card.title ? card.title : UNTITLED);

export const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? "" : "s"}`;

export function boardSubtitle(cards: ReadonlyArray<Pick<PromptCard, "stage">>): string {
  if (cards.length === 0) return "No prompts yet — create one, or copy from the library";
  const inStage = (stage: PromptStage) => cards.filter((card) => card.stage === stage).length;
  return `${plural(cards.length, "prompt")} · ${inStage("in-progress")} in progress · ${inStage("done")} done`;
}

/** The card's status dot: running wins over an error, an error over an output. */
export function statusDot(card: Pick<PromptCard, "running" | "error" | "output" | "stopped">): { color: string; pulse: boolean } {
  if (card.running) return { color: "var(--composer)", pulse: true };
  if (card.stopped) return { color: "var(--border-strong)", pulse: false };
  if (card.error) return { color: "var(--coral-500)", pulse: false };
  if (card.output) return { color: "var(--sage-500)", pulse: false };
  return { color: "var(--border-strong)", pulse: false };
}

/** The sender's label for a target, else the target id itself. */
export function targetLabel(senders: ReadonlyArray<{ id: string; label: string }>, target: string): string {
  return senders.find((sender) => sender.id === target)?.label ?? target;
}

/**
 * The question to ask before running `cards`, or null when none of them may let the assistant
 * program change files. Only headless assistant-program cards can; the mode named is the
 * headless one of the first card that asks.
 */
export function runConfirmation(
  cards: ReadonlyArray<Pick<PromptCard, "target" | "permissionMode">>,
  settingMode: string,
  workspaceName: string,
): ConfirmOptions | null {
  const asking = cards.find((card) => card.target === "claude-cli" && permissionModeAllowsEdits(effectiveMode(card, settingMode)));
  if (!asking) return null;
  const mode = nonInteractivePermissionMode(effectiveMode(asking, settingMode));
  return {
    title: `Run ${plural(cards.length, "prompt")}?`,
    message: `This will let Claude modify files in ${workspaceName} (permission mode: ${mode}). Continue?`,
    confirmLabel: "Run",
    danger: true,
  };
}

function effectiveMode(card: Pick<PromptCard, "permissionMode">, settingMode: string): string {
  const own = card.permissionMode?.trim() ?? "";
  return own !== "" ? own : settingMode;
}
