import { describe, expect, it, vi } from "vitest";
import { createFakeHost } from "../testing/fakeHost";
import { createClaudeCliSender, createClaudeTerminalSender, type ClaudeSettings } from "./claude";
import { createCopySender } from "./copy";

const settings = (over: Partial<ClaudeSettings> = {}): ClaudeSettings => ({
  claudePath: "",
  permissionMode: "plan",
  model: "",
  ...over,
});

interface Echo {
  args: string[];
  input: string;
}

describe("claude-cli", () => {
  it.each([
    [settings(), {}, ["--permission-mode", "acceptEdits"]],
    [settings({ model: " sonnet " }), {}, ["--permission-mode", "acceptEdits", "--model", "sonnet"]],
    [settings({ model: "sonnet" }), { model: "opus", permissionMode: " bypassPermissions " }, ["--permission-mode", "bypassPermissions", "--model", "opus"]],
    [settings({ permissionMode: "acceptEdits" }), { permissionMode: "default" }, ["--permission-mode", "acceptEdits"]],
  ])("runs the program headless with %j and overrides %j", async (s, over, tail) => {
    const host = createFakeHost();
    const sender = createClaudeCliSender(host.invoke, () => s);
    const result = await sender.send({ payload: "the payload", workspacePath: host.workspace, runId: "r1", ...over });
    expect(result.error).toBeUndefined();
    expect(result.exitCode).toBe(0);
    const echo = JSON.parse(result.output) as Echo;
    expect(echo.args).toEqual(["-p", "--output-format", "text", ...tail]);
    expect(echo.input).toBe("the payload");
    expect(host.calls[0].args).toMatchObject({ workspacePath: host.workspace, program: "claude", runId: "r1" });
  });

  it("checks and runs \"claude\" when the path is only spaces, and makes up a run id", async () => {
    const host = createFakeHost();
    const sender = createClaudeCliSender(host.invoke, () => settings({ claudePath: "   " }));
    expect(await sender.available()).toBe(true);
    await sender.send({ payload: "x", workspacePath: host.workspace });
    expect(host.calls.map((c) => c.args.program)).toEqual(["claude", "claude"]);
    expect(host.calls[1].args.runId).toMatch(/^[0-9a-f-]{36}$/);
  });

  it.each([
    ["WARN", { output: "warning: config not found", exitCode: 0 }],
    ["EXIT:1", { output: "", exitCode: 1, error: "claude exited with code 1" }],
    ["LOGIN", { output: "Not logged in · Please run /login", exitCode: 1, error: "Not logged in · Please run /login" }],
    ["LONG", { output: "x".repeat(600), exitCode: 2, error: `${"x".repeat(500)}…` }],
  ])("turns the outcome of input %s into %j", async (payload, expected) => {
    const host = createFakeHost();
    const result = await createClaudeCliSender(host.invoke, () => settings()).send({ payload, workspacePath: host.workspace });
    expect(result).toEqual(expected);
  });

  it("a stopped run that answers the stop with a code is stopped, its partial output no error text", async () => {
    const host = createFakeHost();
    const sender = createClaudeCliSender(host.invoke, () => settings());
    const pending = sender.send({ payload: "TRAP", workspacePath: host.workspace, runId: "trap" });
    await vi.waitFor(() => expect(host.outputSoFar("trap")).toContain("partial output"), { timeout: 10_000 });
    await sender.cancel!("trap");
    expect(await pending).toEqual({ output: "partial output", exitCode: 143, error: "claude exited with code 143", stopped: true });
    // The mark belongs to that run only.
    expect((await sender.send({ payload: "EXIT:1", workspacePath: host.workspace, runId: "trap" })).stopped).toBeUndefined();
  });

  it("resolves with the partial output after a cancel, and a missing exit code is a success", async () => {
    const host = createFakeHost();
    const sender = createClaudeCliSender(host.invoke, () => settings());
    const pending = sender.send({ payload: "SLEEP", workspacePath: host.workspace, runId: "stop-me" });
    await vi.waitFor(() => expect(host.outputSoFar("stop-me")).toContain("partial output"), { timeout: 10_000 });
    await sender.cancel!("stop-me");
    expect(await pending).toEqual({ output: "partial output", stopped: true });
    expect(host.calls.at(-1)).toEqual({ name: "cancel_cli", args: { runId: "stop-me" } });
  });

  it.each([
    [settings({ permissionMode: "yolo" }), {}],
    [settings(), { permissionMode: "--dangerously-skip-permissions" }],
    [settings({ model: "--dangerously-skip-permissions" }), {}],
    [settings(), { model: "opus --print" }],
  ])("refuses %j %j before the program runs", async (s, over) => {
    const host = createFakeHost();
    const result = await createClaudeCliSender(host.invoke, () => s).send({ payload: "x", workspacePath: host.workspace, ...over });
    expect(result.output).toBe("");
    expect(result.error).toMatch(/not a (permission mode|valid model name)/);
    expect(host.calls).toEqual([]);
  });

  it("names the missing program in the host's words, and nothing when it is found", async () => {
    const host = createFakeHost();
    expect(await createClaudeCliSender(host.invoke, () => settings()).unavailableReason!()).toBeNull();
    const missing = createClaudeTerminalSender(async () => null, () => settings({ claudePath: " ~/bin/claude " }));
    expect(await missing.unavailableReason!()).toBe("'~/bin/claude' was not found. Set its path in Settings.");
    const broken = createClaudeCliSender(async () => Promise.reject("which_cli worker failed"), () => settings());
    expect(await broken.unavailableReason!()).toBe("which_cli worker failed");
  });

  it("rejects with the host's text when the program is not accepted", async () => {
    const host = createFakeHost();
    const sender = createClaudeCliSender(host.invoke, () => settings({ claudePath: "/bin/sh" }));
    expect(await sender.available()).toBe(false);
    await expect(sender.send({ payload: "x", workspacePath: host.workspace })).rejects.toThrow("'/bin/sh' is not an allowed program.");
  });
});

describe("claude-terminal", () => {
  it("opens the program with the mode as chosen and the payload as the prompt", async () => {
    const host = createFakeHost();
    const sender = createClaudeTerminalSender(host.invoke, () => settings({ model: "haiku" }));
    const result = await sender.send({ payload: "do it", workspacePath: "/ws" });
    expect(result).toEqual({ output: "Opened in Terminal — Claude is running there.", exitCode: 0 });
    expect(host.calls).toEqual([
      {
        name: "open_in_terminal",
        args: { workspacePath: "/ws", program: "claude", args: ["--permission-mode", "plan", "--model", "haiku"], prompt: "do it" },
      },
    ]);
    expect(sender.cancel).toBeUndefined();
  });

  it("needs a workspace and opens nothing without one", async () => {
    const host = createFakeHost();
    const result = await createClaudeTerminalSender(host.invoke, () => settings()).send({ payload: "x", workspacePath: "" });
    expect(result).toEqual({ output: "", error: "Open a workspace first." });
    expect(host.calls).toEqual([]);
  });

  it("reports the host's refusal as the error", async () => {
    const host = createFakeHost({ terminalError: "Terminal could not be opened." });
    const result = await createClaudeTerminalSender(host.invoke, () => settings()).send({ payload: "x", workspacePath: "/ws" });
    expect(result).toEqual({ output: "", error: "Terminal could not be opened." });
  });
});

describe("copy", () => {
  it("puts the payload on the clipboard and rejects when the clipboard fails", async () => {
    const writeText = vi.fn(async (_text: string) => {});
    const sender = createCopySender({ writeText });
    expect(await sender.send({ payload: "ctx", workspacePath: "", model: "opus" })).toEqual({
      output: "Copied to clipboard. Paste it into your agent.",
    });
    expect(writeText).toHaveBeenCalledWith("ctx");
    writeText.mockRejectedValueOnce(new Error("clipboard busy"));
    await expect(sender.send({ payload: "ctx", workspacePath: "" })).rejects.toThrow("clipboard busy");
  });
});
