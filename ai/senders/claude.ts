// The assistant program, headless through the host's runner or interactively in a
// terminal. Both read the program, mode and model from the settings at every call.

import type { HostInvoke } from "../ports";
import { checkAssistantOptions, nonInteractivePermissionMode } from "./assistantArgs";
import { failed, messageOf, randomRunId, type Sender, type SenderRequest } from "./types";
import { cutText } from "../../ui/shell/cutText";

export interface ClaudeSettings {
  claudePath: string;
  permissionMode: string;
  model: string;
}

interface CliResult {
  stdout: string;
  stderr: string;
  code: number | null;
}

const programOf = (s: ClaudeSettings) => s.claudePath.trim() || "claude";

const chosenModel = (req: SenderRequest, s: ClaudeSettings) => req.model?.trim() || s.model.trim();

const chosenMode = (req: SenderRequest, s: ClaudeSettings) => req.permissionMode?.trim() || s.permissionMode;

// The host rejects with its error text; callers expect an Error carrying it.
async function host(invoke: HostInvoke, name: string, args: Record<string, unknown>): Promise<unknown> {
  try {
    return await invoke(name, args);
  } catch (e) {
    throw e instanceof Error ? e : new Error(String(e));
  }
}

function toCliResult(value: unknown): CliResult {
  const r = (value ?? {}) as Partial<Record<keyof CliResult, unknown>>;
  return {
    stdout: typeof r.stdout === "string" ? r.stdout : "",
    stderr: typeof r.stderr === "string" ? r.stderr : "",
    code: typeof r.code === "number" ? r.code : null,
  };
}

// The program explains some failures on its standard output alone (not being logged in, for
// one); a whole transcript would swamp a toast, so the text is cut.
const ERROR_TEXT_LIMIT = 500;

function failureText(stderr: string, stdout: string, code: number | null): string {
  const text = stderr || stdout;
  if (text === "") return `claude exited with code ${code}`;
  return text.length > ERROR_TEXT_LIMIT ? `${cutText(text, ERROR_TEXT_LIMIT).trimEnd()}…` : text;
}

function availability(invoke: HostInvoke, getSettings: () => ClaudeSettings) {
  return async () => typeof (await host(invoke, "which_cli", { program: programOf(getSettings()) })) === "string";
}

/** The host's own text for a program it cannot find, so the chooser and a run say the same. */
function notFoundReason(invoke: HostInvoke, getSettings: () => ClaudeSettings) {
  return async () => {
    const program = programOf(getSettings());
    try {
      if (typeof (await host(invoke, "which_cli", { program })) === "string") return null;
    } catch (e) {
      return messageOf(e);
    }
    return `'${program}' was not found. Set its path in Settings.`;
  };
}

function modelArgs(model: string): string[] {
  return model ? ["--model", model] : [];
}

export function createClaudeCliSender(invoke: HostInvoke, getSettings: () => ClaudeSettings): Sender {
  // Runs whose cancel was asked for: their end (a signal's exit code, partial output) is a stop.
  const cancelled = new Set<string>();
  return {
    id: "claude-cli",
    label: "Claude CLI",
    available: availability(invoke, getSettings),
    unavailableReason: notFoundReason(invoke, getSettings),
    async send(req) {
      const s = getSettings();
      const mode = nonInteractivePermissionMode(chosenMode(req, s));
      const model = chosenModel(req, s);
      const refused = checkAssistantOptions(mode, model);
      if (refused) return failed(refused);
      const args = ["-p", "--output-format", "text", "--permission-mode", mode, ...modelArgs(model)];
      const runId = req.runId || randomRunId();
      let value: unknown;
      let stopped = false;
      try {
        value = await host(invoke, "run_cli", { workspacePath: req.workspacePath, program: programOf(s), args, input: req.payload, runId });
      } finally {
        stopped = cancelled.delete(runId);
      }
      const result = toCliResult(value);
      const stdout = result.stdout.trim();
      const stderr = result.stderr.trim();
      const ok = result.code === 0 || result.code === null;
      // A stopped run's partial output is its output, never its error.
      const error = ok ? undefined : stopped ? stderr || `claude exited with code ${result.code}` : failureText(stderr, stdout, result.code);
      return {
        output: stdout || stderr,
        ...(result.code === null ? {} : { exitCode: result.code }),
        ...(error === undefined ? {} : { error }),
        ...(stopped ? { stopped: true } : {}),
      };
    },
    async cancel(runId) {
      cancelled.add(runId);
      await host(invoke, "cancel_cli", { runId });
    },
  };
}

export function createClaudeTerminalSender(invoke: HostInvoke, getSettings: () => ClaudeSettings): Sender {
  return {
    id: "claude-terminal",
    label: "Claude (Terminal)",
    available: availability(invoke, getSettings),
    unavailableReason: notFoundReason(invoke, getSettings),
    async send(req) {
      if (!req.workspacePath.trim()) return failed("Open a workspace first.");
      const s = getSettings();
      // In the terminal the user answers the program's questions, so the mode is
      // passed as chosen.
      const mode = chosenMode(req, s);
      const model = chosenModel(req, s);
      const refused = checkAssistantOptions(mode, model);
      if (refused) return failed(refused);
      try {
        await host(invoke, "open_in_terminal", {
          workspacePath: req.workspacePath,
          program: programOf(s),
          args: ["--permission-mode", mode, ...modelArgs(model)],
          prompt: req.payload,
        });
      } catch (e) {
        return failed(messageOf(e));
      }
      return { output: "Opened in Terminal — Claude is running there.", exitCode: 0 };
    },
  };
}
