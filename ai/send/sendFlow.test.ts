import { describe, expect, it, vi } from "vitest";
import { createPromptCardStore } from "../prompts/promptCardStore";
import { createRunJobStore } from "../runs/runJobStore";
import type { SaveRunResultArgs } from "../runs/saveRunResult";
import { createSendFlow, sendTitle, type SendInput } from "./sendFlow";
import type { SendResult } from "./sendService";

const settings = { model: "", apiModel: "claude-sonnet-4-6", geminiModel: "", lmStudioModel: "", ollamaModel: "" };
const docA = { relpath: "plans/a.md", type: "plans", raw: "# A" };

function harness(opts: {
  answer?: SendResult | Error;
  saveFails?: "after-answer";
  product?: string | null;
  projectRoot?: string | null;
  workspace?: { path: string } | null;
} = {}) {
  const cards = createPromptCardStore();
  cards.getState().setPrompts([{ id: "old", title: "Old", kind: "custom", body: "", variables: {}, contextPaths: [], target: "copy", stage: "todo", order: 4, createdAt: 0, running: false }]);
  const jobs = createRunJobStore(() => 9999);
  let id = 0;
  let t = 100;
  let saves = 0;
  const savePrompts = vi.fn(async () => {
    saves++;
    // The first save is the unawaited one made when the card is created.
    if (opts.saveFails && saves === 2) throw new Error("disk full");
  });
  const send = vi.fn(async () => {
    t += 50;
    if (opts.answer instanceof Error) throw opts.answer;
    return opts.answer ?? { output: "Done.", inputTokens: 10, outputTokens: 2, costUsd: 0.00006, latencyMs: 50 };
  });
  const saveRunResult = vi.fn(async (_args: SaveRunResultArgs) => "responses/c/x.md" as string | undefined);
  const toast = { show: vi.fn(), error: vi.fn() };
  const flow = createSendFlow({
    workspace: () => (opts.workspace === undefined ? { path: "/ws" } : opts.workspace),
    activeProductId: () => (opts.product === undefined ? "p1" : opts.product),
    projectRoot: () => (opts.projectRoot === undefined ? "/proj" : opts.projectRoot),
    settings: () => settings,
    cards,
    jobs,
    prompts: { savePrompts },
    send: { send },
    saveRunResult,
    toast,
    now: () => t,
    newId: () => `id${++id}`,
  });
  const card = () => cards.getState().prompts.find((c) => c.id !== "old")!;
  const job = () => jobs.getState().jobs[0];
  return { flow, cards, card, job, send, savePrompts, saveRunResult, toast };
}

const input: SendInput = { prompt: "  Summarise the plan\nin detail ", docs: [docA], target: "api", modelOverride: "", modeOverride: "" };

describe("sendTitle", () => {
  it.each([
    ["  First line\r\nsecond", "First line"],
    ["x".repeat(70), "x".repeat(60)],
    ["x".repeat(59) + "😀y", "x".repeat(59)],
    ["\n\n  \n", "Send"],
  ])("%j → %j", (prompt, title) => expect(sendTitle(prompt)).toBe(title));
});

describe("a send", () => {
  it("records a card, a job and a run for an answer", async () => {
    const h = harness();
    const result = await h.flow(input);
    expect(result?.output).toBe("Done.");
    expect(h.send).toHaveBeenCalledWith({
      body: input.prompt,
      docs: [docA],
      target: "api",
      model: "claude-sonnet-4-6",
      permissionMode: undefined,
      workspacePath: "/proj",
      runId: "id2",
    });
    expect(h.card()).toMatchObject({
      productId: "p1",
      title: "Summarise the plan",
      kind: "custom",
      body: "Summarise the plan\nin detail",
      contextPaths: ["plans/a.md"],
      stage: "done",
      running: false,
      order: 5,
      createdAt: 100,
      startedAt: 100,
      finishedAt: 150,
      output: "Done.",
    });
    expect(h.card()).not.toHaveProperty("model");
    const saved = h.saveRunResult.mock.calls[0][0];
    expect(saved).toMatchObject({ workspacePath: "/ws", productId: "p1", noteScope: { scopeType: "product", scopeRef: "" } });
    expect(saved.record).toMatchObject({
      promptId: h.card().id,
      model: "claude-sonnet-4-6",
      usage: { inputTokens: 10, outputTokens: 2 },
      latencyMs: 50,
      startedAt: 100,
      finishedAt: 150,
    });
    expect(h.job()).toMatchObject({ id: "id1", runId: "id2", status: "done", resultRelpath: "responses/c/x.md", totalSteps: 1 });
    expect(h.toast.show).toHaveBeenLastCalledWith("Response ready — Summarise the plan", "check");
  });

  it.each([
    {
      name: "a sender's error",
      opts: { answer: { output: "", error: "HTTP 500", inputTokens: 1, outputTokens: 0, costUsd: null, latencyMs: 50 } },
      result: true,
      record: true,
      cardError: "HTTP 500",
      saves: 2,
    },
    { name: "a thrown failure", opts: { answer: new Error("socket hang up") }, result: false, record: false, cardError: "socket hang up", saves: 2 },
    { name: "a card write after the answer", opts: { saveFails: "after-answer" as const }, result: true, record: false, cardError: "disk full", saves: 3 },
  ])("ends in error on $name", async ({ opts, result, record, cardError, saves }) => {
    const h = harness(opts);
    const answer = await h.flow(input);
    expect(answer !== null).toBe(result);
    expect(h.saveRunResult).toHaveBeenCalledTimes(record ? 1 : 0);
    expect(h.savePrompts).toHaveBeenCalledTimes(saves);
    expect(h.card()).toMatchObject({ running: false, stage: "in-progress", error: cardError });
    expect(h.job()).toMatchObject({ status: "error", error: cardError });
    expect(h.toast.show).toHaveBeenLastCalledWith("Send finished with an error — Summarise the plan", "history");
  });

  it("keeps no record when nothing came back", async () => {
    const h = harness({ answer: { output: "", inputTokens: 3, outputTokens: 0, costUsd: null, latencyMs: 5 } });
    await h.flow(input);
    expect(h.saveRunResult).not.toHaveBeenCalled();
    expect(h.card().stage).toBe("done");
    expect(h.job()).toMatchObject({ status: "done" });
    expect(h.job()).not.toHaveProperty("resultRelpath");
  });

  it("works in the workspace folder with no product and passes the overrides", async () => {
    const h = harness({ product: null, projectRoot: null });
    await h.flow({ ...input, target: "claude-cli", modelOverride: " opus ", modeOverride: "acceptEdits" });
    expect(h.send).toHaveBeenCalledWith(expect.objectContaining({ workspacePath: "/ws", model: "opus", permissionMode: "acceptEdits" }));
    expect(h.card()).not.toHaveProperty("productId");
    expect(h.card()).toMatchObject({ model: "opus", permissionMode: "acceptEdits", target: "claude-cli" });
  });

  it.each([
    ["a blank prompt", { ...input, prompt: " \n\t" }, {}],
    ["no open workspace", input, { workspace: null }],
  ])("refuses %s", async (_name, given, opts) => {
    const h = harness(opts);
    expect(await h.flow(given)).toBeNull();
    expect(h.send).not.toHaveBeenCalled();
    expect(h.cards.getState().prompts).toHaveLength(1);
    expect(h.job()).toBeUndefined();
  });
});

describe("a stopped send", () => {
  it("shows Stopped on its job, card and result, and keeps the program's answer in the record", async () => {
    const stopped = { output: "partial", error: "claude exited with code 143", stopped: true, inputTokens: 1, outputTokens: 1, costUsd: null, latencyMs: 50 };
    const h = harness({ answer: stopped });
    const result = await h.flow({ ...input, target: "claude-cli" });
    expect(result?.stopped).toBe(true);
    expect(h.job()).toMatchObject({ status: "stopped", error: "claude exited with code 143" });
    expect(h.card()).toMatchObject({ stopped: true, error: "claude exited with code 143", stage: "in-progress" });
    expect(h.saveRunResult.mock.calls[0][0].record).toMatchObject({ stopped: true, error: "claude exited with code 143" });
    expect(h.toast.show).toHaveBeenLastCalledWith(expect.stringMatching(/^Stopped — /), "square");
  });
});
