import { describe, expect, it } from "vitest";
import type { Doc } from "../../documents";
import type { RunRecord, UnsavedRunRecord } from "./runRecords";
import { createSaveRunResult, type SaveRunResultDeps } from "./saveRunResult";

const record = (target: string): UnsavedRunRecord => ({
  id: "r",
  promptId: "p1",
  promptTitle: "Ship it",
  target,
  startedAt: Date.UTC(2025, 0, 2, 3, 4, 5),
  finishedAt: Date.UTC(2025, 0, 2, 3, 4, 6),
  promptBody: "Body",
  output: "Out",
});

function harness(options: { appendFails?: boolean; noteFails?: boolean; existing?: string[] } = {}) {
  const appended: RunRecord[] = [];
  const added: RunRecord[] = [];
  const docs: Doc[] = [];
  const files = new Map<string, string>();
  const toasts: string[] = [];
  let n = 0;
  const deps: SaveRunResultDeps = {
    responses: {
      append: async (_ws, r) => {
        if (options.appendFails) throw new Error("disk full");
        appended.push(r);
      },
    },
    docs: {
      createFolder: async () => undefined,
      createDoc: async (_ws, relpath, raw) => {
        if (options.noteFails) throw new Error("read-only");
        files.set(relpath, raw);
        return { relpath, raw } as Doc;
      },
    },
    exists: async (_ws, relpath) => (options.existing ?? []).includes(relpath),
    applyExternalChange: (doc) => docs.push(doc),
    addRecord: (r) => added.push(r),
    products: () => [{ id: "prod", docRoot: "apps/web/" }],
    toast: { error: (m) => toasts.push(m) },
    newId: () => `abcdef12-000${n++}`,
  };
  return { save: createSaveRunResult(deps), appended, added, docs, files, toasts };
}

const args = (target: string, productId?: string) => ({
  workspacePath: "/ws",
  record: record(target),
  productId,
  noteScope: { scopeType: "task" as const, scopeRef: "t1" },
  promptBody: "Body",
});

describe("saving a run", () => {
  it.each([
    ["claude-cli", true],
    ["ollama", true],
    ["copy", false],
    ["claude-terminal", false],
  ])("%s: record with its path last, note written: %s", async (target, note) => {
    const h = harness();
    const path = await h.save(args(target, "prod"));
    expect(path).toBe("responses/p1/20250102-030405-ship-it.md");
    expect(Object.keys(h.appended[0]).at(-1)).toBe("relpath");
    expect(h.added).toEqual(h.appended);
    expect(h.files.size).toBe(note ? 1 : 0);
    if (note) {
      const [[relpath, text]] = [...h.files];
      expect(relpath).toBe("apps/web/notes/ship-it-response-abcdef12.md");
      expect(text).toContain("scope: task\nscopeRef: t1\ntag: response\npromptId: p1\n---\n\n## Prompt\n\nBody\n\n## Response\n\nOut\n");
      expect(h.docs.map((d) => d.relpath)).toEqual([relpath]);
    }
  });

  it("writes the note of a missing product at the workspace root", async () => {
    const h = harness();
    await h.save(args("api", "gone"));
    expect([...h.files.keys()][0]).toMatch(/^notes\/ship-it-response-/);
  });

  it("reports a failed record, still tries the note, and returns no path", async () => {
    const h = harness({ appendFails: true });
    expect(await h.save(args("api"))).toBeUndefined();
    expect(h.added).toEqual([]);
    expect(h.toasts).toEqual(["Couldn't save response: disk full"]);
    expect(h.files.size).toBe(1);
  });

  it("reports a failed note and keeps the record", async () => {
    const h = harness({ noteFails: true });
    expect(await h.save(args("api"))).toBeDefined();
    expect(h.toasts).toEqual(["Couldn't save response note: read-only"]);
  });

  it("keeps an earlier document of the same second, on disk or still being written", async () => {
    const plain = "responses/p1/20250102-030405-ship-it.md";
    const onDisk = harness({ existing: [plain] });
    expect(await onDisk.save(args("copy"))).toMatch(/^responses\/p1\/20250102-030405-ship-it-abcdef12\.md$/);
    const twice = harness();
    const [a, b] = await Promise.all([twice.save(args("copy")), twice.save(args("copy"))]);
    expect(a).toBe(plain);
    expect(b).not.toBe(plain);
  });
});
