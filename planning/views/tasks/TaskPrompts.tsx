// The prompts of a task's steps: making a card for a step, running it from the page, and the
// "Prompts & responses" card with each prompt's runs and the runs of unlinked prompts.
import { useStore } from "zustand";
import { nextPromptOrder, type PromptCard, type PromptCardStore, type RunRecord, type RunRecordStore } from "../../../ai";
import type { Step, Task } from "../../model/records";
import { useServices } from "../../../ui/stores/services";
import { errorText } from "../../../ui/shell/errorText";
import { Icon } from "../../../ui/shell/icons";
import type { ConfirmOptions } from "../../../ui/shell/useDialogs";
import { useToastStore } from "../../../ui/stores";
import { linkedPrompts, pageDate, pastResponses, stepTarget } from "./taskPage";

/** What the page needs of the prompt subsystem; the app root hands over its window's instances. */
export interface TaskPromptPorts {
  cards: PromptCardStore;
  runs: RunRecordStore;
  /** `useRunPromptCards`'s operation. */
  runPromptCards(ids: readonly string[]): Promise<void>;
  /** The assistant settings, read at each use. */
  settings(): { defaultTarget: string; permissionMode: string };
}

export const BLANK_PROMPT = "This prompt has no text yet — open it to write the instruction first.";

export function useStepPrompts(deps: {
  ports: TaskPromptPorts;
  task: Task | undefined;
  /** The task as stored now: a save awaited in between must not undo edits made meanwhile. */
  current(): Task | undefined;
  workspace: { path: string; name: string } | null;
  saveTask(task: Task): void;
  confirm(options: ConfirmOptions): Promise<boolean>;
  onOpenPromptCard(cardId: string): void;
}) {
  const services = useServices();
  const { ports, task, workspace } = deps;
  const cards = useStore(ports.cards, (state) => state.prompts);
  const running = useStore(ports.cards, (state) => state.running);
  const toastError = (message: string) => useToastStore.getState().error(message);

  // Cards are saved whole; a failure stops the caller's action.
  const saveCards = async (): Promise<boolean> => {
    if (!workspace) return true;
    try {
      await services.prompts.savePrompts(workspace.path, ports.cards.getState().prompts);
      return true;
    } catch (error) {
      toastError(errorText(error));
      return false;
    }
  };

  const cardOf = (step: Step) => (step.promptId ? cards.find((card) => card.id === step.promptId) : undefined);

  const openOrAdd = async (step: Step) => {
    if (!task) return;
    const existing = cardOf(step);
    if (existing) return deps.onOpenPromptCard(existing.id);
    const card: PromptCard = {
      id: crypto.randomUUID(),
      productId: task.productId,
      title: step.text || task.title,
      kind: "custom",
      body: "",
      variables: {},
      contextPaths: [],
      target: stepTarget(ports.settings().defaultTarget),
      stage: "todo",
      order: nextPromptOrder(ports.cards.getState().prompts),
      createdAt: Date.now(),
      taskId: task.id,
      todoId: step.id,
      running: false,
    };
    ports.cards.getState().upsert(card);
    if (!(await saveCards())) return;
    const latest = deps.current() ?? task;
    deps.saveTask({ ...latest, todos: latest.todos.map((s) => (s.id === step.id ? { ...s, promptId: card.id } : s)) });
    deps.onOpenPromptCard(card.id);
  };

  const unlink = (step: Step) => {
    if (!task) return;
    deps.saveTask({
      ...task,
      todos: task.todos.map((s) => {
        if (s.id !== step.id) return s;
        const { promptId: _dropped, ...rest } = s;
        return rest;
      }),
    });
  };

  const run = async (card: PromptCard) => {
    if (ports.cards.getState().running) return;
    if (card.body.trim() === "") return toastError(BLANK_PROMPT);
    let target = card.target;
    if (stepTarget(target) !== target) {
      target = stepTarget(target);
      ports.cards.getState().upsert({ ...card, target });
      if (!(await saveCards())) return;
    }
    const mode = ports.settings().permissionMode;
    if (target === "claude-cli" && (mode === "acceptEdits" || mode === "bypassPermissions")) {
      const ok = await deps.confirm({
        title: `Run “${card.title}”?`,
        message: `This will let Claude modify files in ${workspace?.name || "the workspace"} (permission mode: ${mode}). Continue?`,
        confirmLabel: "Run",
        danger: true,
      });
      if (!ok) return;
    }
    await ports.runPromptCards([card.id]);
  };

  return { cards, running, cardOf, openOrAdd, unlink, run };
}

function RunLine({ run, label, onOpenDocPath }: { run: RunRecord; label: string; onOpenDocPath(relpath: string): void }) {
  return (
    <button type="button" className="prompt-run" data-tip={`Open ${run.relpath}`} onClick={() => onOpenDocPath(run.relpath)}>
      <Icon name={run.error ? "alert-triangle" : "file-text"} size={12} />
      {label}
    </button>
  );
}

export function PromptsCard(props: {
  task: Task;
  ports: TaskPromptPorts;
  prompts: ReturnType<typeof useStepPrompts>;
  onOpenPromptCard(cardId: string): void;
  onOpenDocPath(relpath: string): void;
}) {
  const { task, prompts } = props;
  const runs = useStore(props.ports.runs, (state) => state.runs);
  const listed = linkedPrompts(task, prompts.cards);
  const past = pastResponses(task, runs, listed.map((item) => item.card));
  const count = listed.length + past.length;
  return (
    <section className="task-card-box">
      <h3>
        Prompts &amp; responses {count > 0 && <span className="muted">{count}</span>}
      </h3>
      {count === 0 && <p className="muted">No prompts yet. Add one to a step with the sparkles button on a to-do.</p>}
      {listed.map(({ step, card }) => {
        const own = runs.filter((run) => run.promptId === card.id);
        return (
          <div key={step.id} className="prompt-item">
            <div className="prompt-item-head">
              <Icon name="sparkles" size={13} />
              <button type="button" className="link-btn" data-tip="Open prompt in the board" onClick={() => props.onOpenPromptCard(card.id)}>
                {card.title || "Untitled prompt"}
              </button>
              <span className="spacer" />
              <button
                type="button"
                className="btn btn-icon btn-ghost"
                data-tip="Run prompt"
                aria-label="Run prompt"
                disabled={prompts.running || card.running}
                onClick={() => void prompts.run(card)}
              >
                <Icon name="play" size={13} />
              </button>
              <button
                type="button"
                className="btn btn-icon btn-ghost"
                data-tip="Unlink prompt from this step"
                aria-label="Unlink prompt"
                onClick={() => prompts.unlink(step)}
              >
                <Icon name="trash" size={13} />
              </button>
            </div>
            {card.running ? (
              <span className="muted">Running…</span>
            ) : own.length === 0 ? (
              <span className="muted">No responses yet.</span>
            ) : (
              own.map((run) => (
                <RunLine key={run.id} run={run} label={`${pageDate(run.startedAt)} · ${run.stopped ? "stopped" : run.error ? "failed" : "response"}`} onOpenDocPath={props.onOpenDocPath} />
              ))
            )}
          </div>
        );
      })}
      {past.length > 0 && (
        <div className="prompt-item">
          <div className="prompt-item-head">
            <Icon name="history" size={13} /> Past responses
          </div>
          {past.map((run) => (
            <RunLine key={run.id} run={run} label={`${run.promptTitle} · ${pageDate(run.startedAt)}`} onOpenDocPath={props.onOpenDocPath} />
          ))}
        </div>
      )}
    </section>
  );
}

/** The control after each step's text: opens the step's prompt or makes one. */
export function StepPromptButton({ on, onClick }: { on: boolean; onClick(): void }) {
  return (
    <button
      type="button"
      className={`btn btn-icon btn-ghost step-prompt${on ? " on" : ""}`}
      aria-pressed={on}
      data-tip={on ? "Open prompt" : "Add a prompt for this step"}
      aria-label={on ? "Open prompt" : "Add prompt"}
      onClick={onClick}
    >
      <Icon name="sparkles" size={13} />
    </button>
  );
}
