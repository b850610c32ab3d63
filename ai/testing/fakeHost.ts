// A host stand-in for the assistant-program commands: `run_cli` really runs a
// stand-in `claude` script with the arguments and standard input it is given, and
// `cancel_cli` ends it. Test-only.

import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import type { HostInvoke } from "../ports";

// Echoes what it was started with as JSON; special inputs make it misbehave.
const STAND_IN = `
let input = "";
process.stdin.setEncoding("utf8");
process.stdin.on("data", (c) => (input += c));
process.stdin.on("end", () => {
  const exit = /^EXIT:(\\d+)/.exec(input);
  if (exit) process.exit(Number(exit[1]));
  if (input.startsWith("LOGIN")) { process.stdout.write("  Not logged in · Please run /login\\n"); process.exit(1); }
  if (input.startsWith("LONG")) { process.stdout.write("x".repeat(600)); process.exit(2); }
  if (input.startsWith("WARN")) { process.stderr.write("warning: config not found\\n"); process.exit(0); }
  if (input.startsWith("TRAP")) { process.on("SIGTERM", () => process.exit(143)); process.stdout.write("partial output\\n"); setTimeout(() => {}, 60000); return; }
  if (input.startsWith("SLEEP")) { process.stdout.write("partial output\\n"); setTimeout(() => {}, 60000); return; }
  process.stdout.write(JSON.stringify({ args: process.argv.slice(2), input, cwd: process.cwd() }) + "\\n");
});
`;

export interface FakeHost {
  invoke: HostInvoke;
  calls: Array<{ name: string; args: Record<string, unknown> }>;
  workspace: string;
  /** What a running stand-in has written to standard output so far. */
  outputSoFar(runId: string): string;
}

let standIn: { dir: string; script: string } | undefined;

// One folder per test process for the script, which also serves as the workspace.
function standInScript() {
  if (!standIn) {
    const dir = mkdtempSync(join(tmpdir(), "vantrel-ai-"));
    const script = join(dir, "claude-stand-in.cjs");
    writeFileSync(script, STAND_IN);
    standIn = { dir, script };
  }
  return standIn;
}

export function createFakeHost(options: { terminalError?: string } = {}): FakeHost {
  const { dir, script } = standInScript();
  const running = new Map<string, ChildProcess>();
  const outputs = new Map<string, string>();
  const calls: FakeHost["calls"] = [];
  const accepted = (program: unknown) => typeof program === "string" && basename(program) === "claude";

  const invoke: HostInvoke = async (name, args) => {
    calls.push({ name, args });
    switch (name) {
      case "which_cli":
        return accepted(args.program) ? script : null;
      case "run_cli": {
        if (!accepted(args.program)) throw `'${String(args.program)}' is not an allowed program.`;
        const child = spawn(process.execPath, [script, ...(args.args as string[])], { cwd: String(args.workspacePath) });
        running.set(String(args.runId), child);
        let stdout = "";
        let stderr = "";
        child.stdout.on("data", (c: Buffer) => {
          stdout += c.toString();
          outputs.set(String(args.runId), stdout);
        });
        child.stderr.on("data", (c: Buffer) => (stderr += c.toString()));
        child.stdin.end(String(args.input));
        return new Promise((resolve) =>
          child.on("close", (code) => {
            running.delete(String(args.runId));
            resolve({ stdout, stderr, code });
          }),
        );
      }
      case "cancel_cli":
        running.get(String(args.runId))?.kill("SIGTERM");
        return null;
      case "open_in_terminal":
        if (options.terminalError) throw options.terminalError;
        return null;
      default:
        throw `unknown command ${name}`;
    }
  };
  return { invoke, calls, workspace: dir, outputSoFar: (runId) => outputs.get(runId) ?? "" };
}
