// Every HTTP delivery runs under an AbortController kept by its run id, with a
// generous time limit, so Stop and a server that never answers cannot leave a run
// hanging. The race against the abort also covers transports that ignore the signal.

import type { HttpResponseLike } from "../ports";
import { randomRunId } from "./types";

/** Local models can take many minutes on long context; past this a run is given up. */
export const HTTP_SEND_TIMEOUT_MS = 15 * 60_000;
/** Listing models is a small request; a server that has not answered by then is not coming. */
export const HTTP_LIST_TIMEOUT_MS = 30_000;

export const STOPPED_MESSAGE = "Stopped.";

export class RunAborted extends Error {
  constructor(
    readonly reason: "cancelled" | "timeout",
    message: string,
  ) {
    super(message);
    this.name = "RunAborted";
  }
}

function limitText(ms: number): string {
  if (ms >= 60_000 && ms % 60_000 === 0) {
    const m = ms / 60_000;
    return `${m} minute${m === 1 ? "" : "s"}`;
  }
  const s = Math.max(1, Math.round(ms / 1000));
  return `${s} second${s === 1 ? "" : "s"}`;
}

export interface HttpRunTable {
  /** Runs `work` with a signal that `cancel(runId)` or the time limit aborts. */
  run<T>(runId: string | undefined, timeoutMs: number, work: (signal: AbortSignal) => Promise<T>): Promise<T>;
  cancel(runId: string): void;
}

export function createHttpRunTable(): HttpRunTable {
  const running = new Map<string, Set<() => void>>();
  return {
    async run(runId, timeoutMs, work) {
      const id = runId || randomRunId();
      const controller = new AbortController();
      let rejectAbort: (e: RunAborted) => void = () => {};
      const aborted = new Promise<never>((_, reject) => {
        rejectAbort = reject;
      });
      const stop = (reason: RunAborted) => {
        if (controller.signal.aborted) return;
        controller.abort(reason);
        rejectAbort(reason);
      };
      const cancelThis = () => stop(new RunAborted("cancelled", STOPPED_MESSAGE));
      const timer = setTimeout(
        () => stop(new RunAborted("timeout", `No answer within ${limitText(timeoutMs)}; the request was stopped.`)),
        timeoutMs,
      );
      const entry = running.get(id) ?? new Set();
      entry.add(cancelThis);
      running.set(id, entry);
      try {
        return await Promise.race([work(controller.signal), aborted]);
      } finally {
        clearTimeout(timer);
        entry.delete(cancelThis);
        if (entry.size === 0) running.delete(id);
      }
    },
    cancel(runId) {
      for (const cancel of [...(running.get(runId) ?? [])]) cancel();
    },
  };
}

/** The body parsed as JSON whatever the status; a body that does not parse throws. */
export async function readJson(res: HttpResponseLike): Promise<unknown> {
  return JSON.parse(await res.text()) as unknown;
}

/** Follows a path of keys through parsed JSON; anything missing gives undefined. */
export function pick(value: unknown, ...path: Array<string | number>): unknown {
  let v = value;
  for (const key of path) {
    if (v === null || typeof v !== "object") return undefined;
    v = (v as Record<string | number, unknown>)[key];
  }
  return v;
}

export const textOr = (value: unknown, fallback: string): string =>
  typeof value === "string" && value !== "" ? value : fallback;

export const intOrAbsent = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;

/** Takes a secret out of a text that may be shown or stored (server replies can echo it). */
export function redact(text: string, secret: string): string {
  return secret.length >= 4 ? text.split(secret).join("••••") : text;
}
