/** What one delivery of a finished prompt asks of a target. */
export interface SenderRequest {
  payload: string;
  /** The folder the assistant program works in; empty when there is none. */
  workspacePath: string;
  /** Per-prompt model override; blank counts as absent. */
  model?: string;
  /** Per-prompt permission-mode override; blank counts as absent. */
  permissionMode?: string;
  /** Caller-chosen id under which the delivery can be cancelled. */
  runId?: string;
}

export interface SenderUsage {
  inputTokens?: number;
  outputTokens?: number;
}

/** A delivery's outcome; `error` is present exactly when it failed. */
export interface SenderResult {
  output: string;
  exitCode?: number;
  error?: string;
  /** The run ended because its cancel was asked for: the user stopped it. */
  stopped?: boolean;
  usage?: SenderUsage;
}

/** One prompt target. */
export interface Sender {
  id: string;
  label: string;
  available(): Promise<boolean>;
  /** Why the target cannot be used now, in the words a run would fail with; null when it can. */
  unavailableReason?(): Promise<string | null>;
  send(request: SenderRequest): Promise<SenderResult>;
  /** Stops a running delivery by its run id. */
  cancel?(runId: string): Promise<void>;
  listModels?(): Promise<string[]>;
}

export const failed = (error: string): SenderResult => ({ output: "", error });

/** An error's message, else its text form. */
export function messageOf(value: unknown): string {
  return value instanceof Error ? value.message : String(value);
}

/** A random UUID; falls back to getRandomValues where randomUUID needs a secure context. */
export function randomRunId(): string {
  const c = globalThis.crypto;
  if (typeof c.randomUUID === "function") {
    try {
      return c.randomUUID();
    } catch {
      // fall through to the manual form
    }
  }
  const b = c.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, "0")).join("");
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}
