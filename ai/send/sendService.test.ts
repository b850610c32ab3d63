import { describe, expect, it, vi } from "vitest";
import "../tokens/loadForTests";
import { createTokenCounter } from "../tokens/tokenCounter";
import type { Sender, SenderResult } from "../senders/types";
import { createSendService } from "./sendService";

const counter = createTokenCounter();
const docs = [{ relpath: "plans/a.md", type: "plans", raw: "# Plan\n\nShip it." }];

function service(answer: SenderResult | Error, target = "api") {
  let t = 1000;
  const send = vi.fn(async () => {
    t += 1234;
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const sender = { id: target, label: target, available: async () => true, send } satisfies Sender;
  const svc = createSendService({
    counter,
    composer: { stats: vi.fn() },
    sender: (id) => (id === target ? sender : undefined),
    now: () => t,
  });
  return { svc, send };
}

const request = { body: "  Review this  ", docs, target: "api", model: "claude-sonnet-4-6", workspacePath: "/proj", runId: "r1" };

describe("send", () => {
  it("hands the sender the assembled payload and the request's fields", async () => {
    const { svc, send } = service({ output: "ok" });
    await svc.send({ ...request, attachedFiles: [{ name: "x.txt", content: " hi " }], permissionMode: "plan" });
    const payload = svc.assemble(request.body, docs, [{ name: "x.txt", content: " hi " }]).text;
    expect(payload.startsWith("Review this\n\n---\n\n# Context\n\n## plans/a.md")).toBe(true);
    expect(payload.endsWith("## file: x.txt\n\nhi")).toBe(true);
    expect(send).toHaveBeenCalledWith({ payload, workspacePath: "/proj", model: "claude-sonnet-4-6", permissionMode: "plan", runId: "r1" });
  });

  it.each([
    ["reported usage", { output: "answer", usage: { inputTokens: 1_000_000, outputTokens: 1_000_000 } }, 1_000_000, 1_000_000],
    ["no usage: own counts", { output: "answer" }, null, counter.count("answer")],
    ["malformed usage: own counts", { output: "", usage: { inputTokens: Number.NaN, outputTokens: -1 } }, null, 0],
  ] as const)("%s", async (_name, answer, input, output) => {
    const { svc } = service(answer);
    const result = await svc.send(request);
    const inputTokens = input ?? svc.assemble(request.body, docs).totalTokens;
    expect(result).toMatchObject({ output: answer.output, inputTokens, outputTokens: output, latencyMs: 1234 });
    // Sonnet prices: 3 and 15 dollars per million tokens.
    expect(result.costUsd).toBeCloseTo((3 * inputTokens + 15 * output) / 1_000_000, 12);
    expect(result).not.toHaveProperty("error");
  });

  it("passes a sender's error on and prices nothing for an unknown model", async () => {
    const { svc } = service({ output: "", error: "HTTP 401" });
    const result = await svc.send({ ...request, model: "opus" });
    expect(result).toMatchObject({ output: "", error: "HTTP 401", outputTokens: 0, costUsd: null });
  });

  it("reports a target with no sender without calling any", async () => {
    const { svc, send } = service({ output: "x" });
    const result = await svc.send({ ...request, target: "nowhere" });
    expect(result).toEqual({
      output: "",
      error: 'No sender available for "nowhere".',
      inputTokens: svc.assemble(request.body, docs).totalTokens,
      outputTokens: 0,
      costUsd: null,
      latencyMs: 0,
    });
    expect(send).not.toHaveBeenCalled();
  });

  it("lets a thrown failure reach the caller", async () => {
    const { svc } = service(new Error("boom"));
    await expect(svc.send(request)).rejects.toThrow("boom");
  });
});
