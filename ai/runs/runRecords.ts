// The run record of a finished prompt run and the pure rules that name, write and describe
// it: the response record document, the response note body, a task's earlier conversation,
// and what a record takes from its card.
import { formatLatencyMs } from "../models/modelTable";

/** One finished run. Keys stand in this order in `runs.json`; `relpath` is always added last. */
export type RunRecord = {
  id: string;
  promptId: string;
  promptTitle: string;
  target: string;
  startedAt: number;
  finishedAt: number;
  promptBody: string;
  output: string;
  error?: string;
  /** The user stopped the run; `error` then holds what the program answered. */
  stopped?: boolean;
  model?: string;
  usage?: { inputTokens?: number; outputTokens?: number };
  latencyMs?: number;
  taskId?: string;
  todoId?: string;
  featureId?: string;
  releaseId?: string;
  relpath: string;
};

export type UnsavedRunRecord = Omit<RunRecord, "relpath">;

/** Targets whose runs also leave a response note. */
export const modelTargets = ["claude-cli", "api", "gemini", "lmstudio", "ollama"] as const;
/** Targets that run the assistant program in the product's project folder. */
export const cliTargets = ["claude-cli", "claude-terminal"] as const;

export const isModelTarget = (target: string) => (modelTargets as readonly string[]).includes(target);
export const isCliTarget = (target: string) => (cliTargets as readonly string[]).includes(target);

/** Lower-case a-z and digits, other runs as one "-", at most 48 characters; "response" when empty. */
export function responseSlug(text: string): string {
  const slug = text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 48)
    .replace(/-+$/, "");
  return slug || "response";
}

const two = (n: number) => String(n).padStart(2, "0");

/** YYYYMMDD-HHMMSS in UTC, whatever the machine's time zone. */
export function utcStamp(ms: number): string {
  const d = new Date(ms);
  return (
    `${String(d.getUTCFullYear()).padStart(4, "0")}${two(d.getUTCMonth() + 1)}${two(d.getUTCDate())}` +
    `-${two(d.getUTCHours())}${two(d.getUTCMinutes())}${two(d.getUTCSeconds())}`
  );
}

export function responseRecordPath(record: Pick<RunRecord, "promptId" | "startedAt" | "promptTitle">): string {
  return `responses/${record.promptId}/${utcStamp(record.startedAt)}-${responseSlug(record.promptTitle)}.md`;
}

export const runStatus = (record: Pick<RunRecord, "error" | "stopped">): "error" | "ok" | "stopped" =>
  record.stopped ? "stopped" : record.error ? "error" : "ok";

/** How a run's state reads in lists: "stopped", "failed" or "ok". */
export const runStateLabel = (record: Pick<RunRecord, "error" | "stopped">): string =>
  ({ stopped: "stopped", error: "failed", ok: "ok" })[runStatus(record)];

export const runDuration = (record: Pick<RunRecord, "startedAt" | "finishedAt">) =>
  Math.max(0, record.finishedAt - record.startedAt);

const FENCE = "```";

/** The response record document: frontmatter of the run, the title, the failure, the output. */
export function formatResponseRecord(record: UnsavedRunRecord): string {
  const lines = ["---", "type: notes", `title: ${JSON.stringify(`${record.promptTitle} — response`)}`];
  lines.push(`promptId: ${record.promptId}`, `target: ${record.target}`);
  for (const key of ["releaseId", "featureId", "taskId", "todoId", "model"] as const) {
    const value = record[key];
    if (value) lines.push(`${key}: ${value}`);
  }
  if (record.usage?.inputTokens !== undefined) lines.push(`inputTokens: ${record.usage.inputTokens}`);
  if (record.usage?.outputTokens !== undefined) lines.push(`outputTokens: ${record.usage.outputTokens}`);
  if (record.latencyMs !== undefined) lines.push(`latencyMs: ${record.latencyMs}`);
  lines.push(`startedAt: ${record.startedAt}`, `finishedAt: ${record.finishedAt}`, `status: ${runStatus(record)}`);
  lines.push("---", "", `# ${record.promptTitle}`, "");
  if (record.stopped) lines.push("> **Stopped**", "");
  else if (record.error) lines.push("> **Run failed**", "");
  if (record.error) lines.push(FENCE, record.error, FENCE, "");
  if (record.output !== "") lines.push(record.output.trimEnd(), "");
  else if (!record.error) lines.push("_No output._", "");
  return lines.join("\n").replace(/\n+$/, "") + "\n";
}

/** `formatResponseRecord` over a record read back loosely (the runs file store's hook). */
export function responseDocumentOf(record: { [field: string]: unknown }): string {
  const text = (v: unknown) => (typeof v === "string" ? v : "");
  const num = (v: unknown) => (typeof v === "number" ? v : 0);
  return formatResponseRecord({
    ...(record as Partial<UnsavedRunRecord>),
    id: text(record.id),
    promptId: text(record.promptId),
    promptTitle: text(record.promptTitle),
    target: text(record.target),
    startedAt: num(record.startedAt),
    finishedAt: num(record.finishedAt),
    promptBody: text(record.promptBody),
    output: text(record.output),
  });
}

function failureOrOutput(failLine: string, error: string | undefined, output: string): string[] {
  if (error) return [failLine, "", FENCE, error, FENCE];
  return [output.trim() || "_No output._"];
}

export function responseNoteBody(run: { promptBody: string; output: string; error?: string }): string {
  return [
    "## Prompt",
    "",
    run.promptBody.trim() || "_(empty prompt)_",
    "",
    "## Response",
    "",
    ...failureOrOutput("> **Run failed**", run.error, run.output),
  ].join("\n");
}

export interface ThreadRun {
  promptTitle: string;
  promptBody: string;
  output: string;
  error?: string;
}

/** A task's earlier runs, oldest first, as the text put ahead of the current step's body. */
export function conversationThreadText(runs: readonly ThreadRun[]): string {
  if (runs.length === 0) return "";
  const lines = ["# Earlier in this conversation", ""];
  runs.forEach((run, i) => {
    lines.push(`## Step ${i + 1}: ${run.promptTitle}`, "", "**Prompt:**", "", run.promptBody.trim() || "_(empty)_", "");
    lines.push("**Response:**", "", ...failureOrOutput("> Run failed", run.error, run.output), "");
  });
  lines.push("---", "", "# Current step", "");
  return lines.join("\n");
}

/** The assistant settings that name each target's model. */
export interface RunModelSettings {
  model: string;
  apiModel: string;
  geminiModel: string;
  lmStudioModel: string;
  ollamaModel: string;
}

const SETTING_OF: Readonly<Record<string, keyof RunModelSettings>> = {
  api: "apiModel",
  gemini: "geminiModel",
  lmstudio: "lmStudioModel",
  ollama: "ollamaModel",
  "claude-cli": "model",
  "claude-terminal": "model",
};

/** The override when not blank, else the target's model setting when set; a sender's built-in default is not recorded. */
export function resolveRunModel(target: string, override: string | undefined, settings: RunModelSettings): string | undefined {
  const chosen = override?.trim();
  if (chosen) return chosen;
  const field = Object.hasOwn(SETTING_OF, target) ? SETTING_OF[target] : undefined;
  const value = field ? settings[field] : undefined;
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** The task, step, feature and release a card's runs are recorded with; unset links are absent. */
export interface PlanningLinks {
  taskId?: string;
  todoId?: string;
  featureId?: string;
  releaseId?: string;
}

export interface NoteScope {
  scopeType: "task" | "feature" | "release" | "product";
  scopeRef: string;
}

export function noteScopeForLinks(links: PlanningLinks): NoteScope {
  if (links.taskId) return { scopeType: "task", scopeRef: links.taskId };
  if (links.featureId) return { scopeType: "feature", scopeRef: links.featureId };
  if (links.releaseId) return { scopeType: "release", scopeRef: links.releaseId };
  return { scopeType: "product", scopeRef: "" };
}

/** 950ms, 12.3s, 1m 1s. */
export function formatRunDuration(ms: number): string {
  if (ms < 60_000) return formatLatencyMs(ms);
  const seconds = Math.round(ms / 1000);
  return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}
