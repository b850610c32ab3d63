import { describe, expect, it } from "vitest";
import type { Doc } from "../../documents";
import { cardPlanningLinks, type ConnectedFolder, type Product, type Task } from "../../planning";
import type { PromptCard } from "../prompts/cards";
import { createQueueService } from "../prompts/cardRunner";
import { createPromptCardStore } from "../prompts/promptCardStore";
import { createPromptsService } from "../prompts/promptsService";
import { createCopySender } from "../senders/copy";
import type { Sender, SenderRequest, SenderResult } from "../senders/types";
import { createRunJobStore } from "./runJobStore";
import { createRunRecordStore } from "./runRecordStore";
import { createRunPromptCards, jobTitle, NO_PROJECT_FOLDER_MESSAGE, stopJob, type RunHookDeps } from "./runPromptCards";
import type { RunRecord } from "./runRecords";
import { createSaveRunResult } from "./saveRunResult";

const card = (id: string, fields: Partial<PromptCard> = {}): PromptCard => ({
  id,
  productId: "prod",
  title: id.toUpperCase(),
  kind: "custom",
  body: `body ${id}`,
  variables: {},
  contextPaths: [],
  target: "copy",
  stage: "todo",
  order: 0,
  createdAt: 0,
  running: false,
  ...fields,
});

/** An assistant-program stand-in whose sends the test finishes by hand. */
function heldSender() {
  const pending: Array<{ req: SenderRequest; finish(result: SenderResult): void }> = [];
  const cancelled: string[] = [];
  const waiters: Array<() => void> = [];
  const sender: Sender = {
    id: "claude-cli",
    label: "CLI",
    available: async () => true,
    send: (req) =>
      new Promise((finish) => {
        pending.push({ req, finish });
        waiters.splice(0).forEach((w) => w());
      }),
    cancel: async (runId) => void cancelled.push(runId),
  };
  const nextSend = async () => {
    while (pending.length === 0) await new Promise<void>((r) => waiters.push(r));
    return pending.shift()!;
  };
  return { sender, nextSend, cancelled };
}

function harness(options: { cards: PromptCard[]; projectRoot?: string | null; saveFails?: boolean; tasks?: Task[]; runs?: RunRecord[]; folders?: ConnectedFolder[] }) {
  const clipboard: string[] = [];
  const held = heldSender();
  const senders = new Map<string, Sender>([
    ["copy", createCopySender({ writeText: async (t) => void clipboard.push(t) })],
    ["claude-cli", held.sender],
  ]);
  const saved: PromptCard[][] = [];
  const prompts = createPromptsService({
    counter: { count: (t) => (t ? t.length : 0) },
    promptsFile: {
      load: async () => [],
      saveAll: async (_ws, items) => {
        if (options.saveFails) throw new Error("prompts.json is read-only");
        saved.push(items as PromptCard[]);
      },
    },
  });
  const cards = createPromptCardStore();
  cards.getState().setPrompts(options.cards);
  const runs = createRunRecordStore();
  runs.getState().setRuns(options.runs ?? []);
  const jobs = createRunJobStore();
  const toasts: Array<[string, string]> = [];
  const toast = { show: (m: string, icon = "check") => void toasts.push([m, icon]), error: (m: string) => void toasts.push([m, "history"]) };
  const notes: string[] = [];
  let docs: Doc[] = [{ relpath: "ctx.md", raw: "CTX", type: "notes" } as Doc];
  const pulls: string[] = [];
  const product: Product = {
    id: "prod",
    name: "P",
    slug: "p",
    color: "",
    order: 0,
    status: "active",
    createdAt: 0,
    docRoot: "",
    folders: options.folders ?? [],
  };
  let n = 0;
  const deps: RunHookDeps = {
    workspace: () => ({ path: "/ws" }),
    projectRoot: () => (options.projectRoot === undefined ? "/code" : options.projectRoot),
    activeProductId: () => "prod",
    products: () => [product],
    planningLinks: (card) => cardPlanningLinks(card, { tasks: options.tasks ?? [], features: [], bugfixes: [] }),
    settings: () => ({ model: "", apiModel: "", geminiModel: "", lmStudioModel: "", ollamaModel: "" }),
    cards,
    runs,
    jobs,
    docs: { docs: () => docs, setDocs: (d) => void (docs = d), setFolders: () => undefined },
    toast,
    prompts,
    queue: createQueueService({ sender: (id) => senders.get(id), prompts, isEnabled: () => true }),
    saveRunResult: createSaveRunResult({
      responses: { append: async () => undefined },
      docs: {
        createFolder: async () => undefined,
        createDoc: async (_ws, relpath, raw) => {
          notes.push(relpath);
          return { relpath, raw } as Doc;
        },
      },
      exists: async () => false,
      applyExternalChange: () => undefined,
      addRecord: (r) => runs.getState().add(r),
      products: () => [product],
      toast,
    }),
    listDocs: async () => [...docs, { relpath: "pulled.md", raw: "", type: "notes" } as Doc],
    listFolders: async () => [],
    pullNew: async (_ws, _root, folder) => {
      pulls.push(folder.id);
      if (folder.id === "broken") throw new Error("gone");
      return 1;
    },
    newId: () => `id-${n++}`,
    console: { debug: () => undefined, warn: () => undefined },
  };
  const run = createRunPromptCards(deps);
  const stop = () => stopJob(jobs.getState().jobs[0], { cards, jobs, senders: [...senders.values()] });
  return { run, stop, cards, runs, jobs, toasts, clipboard, held, saved, notes, pulls, docs: () => docs };
}

describe("running cards as a job", () => {
  it("runs copy cards one after another, recording each, and ends with one completion toast", async () => {
    const h = harness({ cards: [card("a", { contextPaths: ["ctx.md", "missing.md"] }), card("b"), card("c")] });
    await h.run(["a", "b", "c"]);
    const [job] = h.jobs.getState().jobs;
    expect(job).toMatchObject({ title: "A +2 more", target: "copy", status: "done", totalSteps: 3, currentStep: 3, currentLabel: "C" });
    expect(job.resultRelpath).toMatch(/^responses\/c\//);
    expect(h.clipboard[0]).toBe("body a\n\n---\n\n# Context\n\n## ctx.md\n\nCTX\n");
    expect(h.cards.getState().prompts.map((c) => [c.stage, c.output, c.running])).toEqual(
      Array(3).fill(["done", "Copied to clipboard. Paste it into your agent.", false]),
    );
    expect(h.saved).toHaveLength(6);
    expect(h.runs.getState().runs.map((r) => r.promptId)).toEqual(["c", "b", "a"]);
    expect(h.notes).toEqual([]);
    expect(h.toasts).toEqual([["Response ready — A +2 more", "check"]]);
    expect(h.cards.getState()).toMatchObject({ running: false, stopRequested: false });
  });

  it("refuses assistant-program cards without a project folder, before any job", async () => {
    const h = harness({ cards: [card("a"), card("b", { target: "claude-terminal" })], projectRoot: null });
    await h.run(["a", "b"]);
    expect(h.toasts).toEqual([[NO_PROJECT_FOLDER_MESSAGE, "history"]]);
    expect(h.jobs.getState().jobs).toEqual([]);
    expect(h.saved).toEqual([]);
  });

  it("Stop during card 2 of 4 lets it finish and be recorded, leaves 3 and 4 alone, and shows no completion toast", async () => {
    const cli = { target: "claude-cli" };
    const h = harness({
      cards: ["a", "b", "c", "d"].map((id) => card(id, cli)),
      folders: [
        { id: "docs1", sourcePath: "/d1", name: "d1", mount: "" },
        { id: "code", sourcePath: "/code", name: "c", mount: "", role: "project" },
        { id: "broken", sourcePath: "/x", name: "x", mount: "", role: "docs" },
        { id: "docs2", sourcePath: "/d2", name: "d2", mount: "", role: "docs" },
      ],
    });
    const done = h.run(["a", "b", "c", "d"]);
    (await h.held.nextSend()).finish({ output: "one" });
    const second = await h.held.nextSend();
    expect(second.req.workspacePath).toBe("/code");
    expect(h.jobs.getState().jobs[0]).toMatchObject({ currentStep: 2, runId: second.req.runId });
    h.stop();
    expect(h.held.cancelled).toEqual([second.req.runId]);
    expect(h.jobs.getState().jobs[0].status).toBe("stopped");
    second.finish({ output: "", error: "cancelled" });
    await done;
    expect(h.cards.getState().prompts.map((c) => c.stage)).toEqual(["done", "in-progress", "todo", "todo"]);
    expect(h.runs.getState().runs.map((r) => [r.promptId, r.error])).toEqual([
      ["b", "cancelled"],
      ["a", undefined],
    ]);
    expect(h.notes).toHaveLength(2);
    expect(h.jobs.getState().jobs[0]).toMatchObject({ status: "stopped", error: "cancelled" });
    // Docs folders only, a failing one skipped; the list reloaded; no completion toast after Stop.
    expect(h.pulls).toEqual(["docs1", "broken", "docs2"]);
    expect(h.docs().map((d) => d.relpath)).toContain("pulled.md");
    expect(h.toasts).toEqual([["Pulled 2 new files into Vantrel.", "check"]]);
  });

  it("Stop of a one-card run shows it stopped, not failed, and keeps the program's answer in the record", async () => {
    const h = harness({ cards: [card("a", { target: "claude-cli" })], folders: [{ id: "code", sourcePath: "/code", name: "c", mount: "", role: "project" }] });
    const done = h.run(["a"]);
    const send = await h.held.nextSend();
    h.stop();
    send.finish({ output: "partial", exitCode: 143, error: "claude exited with code 143", stopped: true });
    await done;
    expect(h.jobs.getState().jobs[0]).toMatchObject({ status: "stopped", error: "claude exited with code 143" });
    expect(h.cards.getState().prompts[0]).toMatchObject({ stopped: true, error: "claude exited with code 143", stage: "in-progress" });
    expect(h.runs.getState().runs[0]).toMatchObject({ stopped: true, error: "claude exited with code 143", output: "partial" });
    expect(h.toasts.some(([text]) => /finished with an error/.test(text))).toBe(false);
  });

  it("puts a task's earlier runs ahead of its card in finishing order, warning once per job about a long thread", async () => {
    const task = { id: "t1", productId: "prod", title: "T", status: "todo", priority: "med", createdAt: 0, order: 0, todos: [] } as Task;
    const earlier = (id: string, finishedAt: number, output: string): RunRecord => ({
      id,
      promptId: id,
      promptTitle: id,
      target: "copy",
      startedAt: 0,
      finishedAt,
      promptBody: `asked ${id}`,
      output,
      taskId: "t1",
      relpath: "",
    });
    const h = harness({
      cards: [card("s3", { taskId: "t1" }), card("s4", { taskId: "t1" })],
      tasks: [task],
      runs: [earlier("second", 20, "x".repeat(150_001)), earlier("first", 10, "one"), { ...earlier("empty", 5, ""), taskId: "t1" }],
    });
    await h.run(["s3", "s4"]);
    expect(h.clipboard[0].indexOf("## Step 1: first")).toBeGreaterThan(0);
    expect(h.clipboard[0].indexOf("## Step 2: second")).toBeGreaterThan(h.clipboard[0].indexOf("## Step 1: first"));
    expect(h.clipboard[0]).toMatch(/# Current step\n\n\nbody s3$/);
    // The second card sees the first card's run as step 3.
    expect(h.clipboard[1]).toContain("## Step 3: S3");
    const warnings = h.toasts.filter(([m]) => m.startsWith("This task's conversation context is ~150k tokens"));
    expect(warnings).toHaveLength(1);
    expect(h.runs.getState().runs[0]).toMatchObject({ promptId: "s4", taskId: "t1", promptBody: "body s4" });
  });

  it("ends the job with the save failure when prompts.json cannot be written, and frees the card", async () => {
    const h = harness({ cards: [card("a"), card("b")], saveFails: true });
    await h.run(["a", "b"]);
    expect(h.jobs.getState().jobs[0]).toMatchObject({ status: "error", error: "prompts.json is read-only" });
    expect(h.clipboard).toEqual([]);
    expect(h.runs.getState().runs).toEqual([]);
    expect(h.cards.getState().prompts.every((c) => !c.running)).toBe(true);
    expect(h.toasts).toEqual([
      ["prompts.json is read-only", "history"],
      ["Run finished with an error — A +1 more", "history"],
    ]);
    expect(h.cards.getState().running).toBe(false);
  });

  it("names a job after a missing first card as a prompt", () => {
    expect(jobTitle(undefined, 1)).toBe("Prompt");
    expect(jobTitle(card("x", { title: "" }), 2)).toBe("Prompt +1 more");
  });
});
