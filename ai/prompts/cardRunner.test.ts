import { describe, expect, it, vi } from "vitest";
import type { Sender, SenderResult } from "../senders/types";
import type { PromptCard } from "./cards";
import { createCardRunner, type RunCardsOptions } from "./cardRunner";

const card = (id: string, fields: Partial<PromptCard> = {}): PromptCard => ({
  id,
  title: id,
  kind: "custom",
  body: `body ${id}`,
  variables: {},
  contextPaths: [],
  target: "fake",
  stage: "todo",
  order: 0,
  createdAt: 0,
  running: false,
  ...fields,
});

function harness(options: { reply?: (payload: string) => Promise<SenderResult>; enabled?: boolean; noSender?: boolean } = {}) {
  const sent: Array<{ payload: string; workspacePath: string; runId?: string; model?: string }> = [];
  const sender: Sender = {
    id: "fake",
    label: "Fake",
    available: async () => true,
    send: async (req) => {
      sent.push(req);
      return options.reply ? options.reply(req.payload) : { output: `out:${req.payload}` };
    },
  };
  let clock = 100;
  const runner = createCardRunner({
    sender: (id) => (options.noSender || id !== "fake" ? undefined : sender),
    isEnabled: () => options.enabled ?? true,
    payload: (body, docs) => [body, ...docs.map((d) => d.relpath)].join("|"),
    now: () => clock++,
    newRunId: () => `run${sent.length}`,
  });
  const cards = new Map<string, PromptCard>();
  const updates: PromptCard[] = [];
  const run = (ids: string[], extra: Partial<RunCardsOptions> = {}) =>
    runner.runCards({
      workspacePath: "/ws",
      ids,
      getPrompt: (id) => cards.get(id),
      resolveDocs: (paths) => paths.map((relpath) => ({ relpath, raw: "", type: "notes" })),
      onUpdate: (c) => {
        updates.push(c);
        cards.set(c.id, c);
      },
      shouldStop: () => false,
      autoAdvance: true,
      ...extra,
    });
  return { cards, updates, sent, run };
}

describe("card runner", () => {
  it("reports a start and a finish per card, advancing the stage and clearing an old error", async () => {
    const h = harness();
    h.cards.set("a", card("a", { contextPaths: ["x.md"], error: "old", model: "m1" }));
    const starts: unknown[] = [];
    await h.run(["a"], { threadContext: () => "THREAD", onCardStart: (s) => starts.push(s) });
    const [started, finished] = h.updates;
    expect(started).toMatchObject({ running: true, startedAt: 100, stage: "in-progress" });
    expect(started).not.toHaveProperty("error");
    expect(finished).toMatchObject({ running: false, startedAt: 100, finishedAt: 101, stage: "done", output: "out:THREAD\n\nbody a|x.md" });
    expect(h.sent[0]).toMatchObject({ workspacePath: "/ws", model: "m1", runId: "run0" });
    expect(starts).toEqual([{ promptId: "a", runId: "run0", index: 0 }]);
  });

  it.each([
    ["no sender", { noSender: true }, 'No sender available for "fake".', undefined],
    ["switched off", { enabled: false }, 'The "fake" integration is turned off — enable it in Settings → Integrations.', undefined],
    ["sender reports an error", { reply: async () => ({ output: "partial", error: "exit 2" }) }, "exit 2", "partial"],
    ["sender throws", { reply: async () => Promise.reject(new Error("boom")) }, "boom", "previous"],
    ["sender throws a non-error", { reply: async () => Promise.reject("plain") }, "plain", "previous"],
  ])("%s: the card ends with the error and stays in progress", async (_name, options, error, output) => {
    const h = harness(options);
    h.cards.set("a", card("a", { output: "previous" }));
    await h.run(["a"]);
    expect(h.updates).toHaveLength(2);
    expect(h.updates[1]).toMatchObject({ running: false, error, stage: "in-progress" });
    expect(h.updates[1].output).toBe(output ?? "previous");
  });

  it("skips missing and running cards, leaves the stage alone without auto-advance, and stops before a card", async () => {
    const h = harness();
    h.cards.set("busy", card("busy", { running: true }));
    h.cards.set("a", card("a"));
    h.cards.set("b", card("b"));
    await h.run(["gone", "busy", "a", "b"], { autoAdvance: false, shouldStop: () => h.sent.length > 0 });
    expect(h.updates.map((c) => [c.id, c.running, c.stage])).toEqual([
      ["a", true, "todo"],
      ["a", false, "todo"],
    ]);
  });

  it("lets a failure of onUpdate end the run and reach the caller", async () => {
    const h = harness();
    h.cards.set("a", card("a"));
    h.cards.set("b", card("b"));
    const onUpdate = vi.fn(async () => Promise.reject(new Error("disk full")));
    await expect(h.run(["a", "b"], { onUpdate })).rejects.toThrow("disk full");
    expect(onUpdate).toHaveBeenCalledTimes(1);
    expect(h.sent).toHaveLength(0);
  });
});
