import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryHost, portsFromHost } from "../service/testing/memoryHost";
import type { GitLogEntry, Snapshot } from "./records";
import { createSnapshotStore, historyFolder } from "./snapshots";
import { snapshotSummary } from "./summary";
import { historyTimeline } from "./timeline";

const WS = "/ws";
const FOLDER = "/ws/.vantrel/history/docs/plan.md";

describe("snapshotSummary", () => {
  it.each<[string | null, string, string]>([
    [null, "a", "Created"],
    ["a\n", "a\n", "No changes"],
    ["a\nb\n", "a\nb\nc\nd\ne\n", "+3 lines"],
    ["a\nb\n", "a\nx\ny\nz\n", "+3 \u22121 lines"],
    ["a\n", "a\nb\n", "+1 line"],
    ["a\nb\nc\n", "a\n", "\u22122 lines"],
    ["a\nb", "a\nb\n", "+1 \u22121 lines"],
  ])("%j to %j reads %j", (previous, next, expected) => {
    expect(snapshotSummary(previous, next)).toBe(expected);
  });
});

describe("historyTimeline", () => {
  const snap = (timestamp: number, summary = "s"): Snapshot => ({ timestamp, content: `v${timestamp}`, summary });
  const commit = (timestamp: number, hash: string): GitLogEntry => ({ hash, message: `m${hash}`, author: "Ann", timestamp });

  it("merges newest first, a snapshot ahead of a commit at the same time", () => {
    const items = historyTimeline([snap(20), snap(10, "")], [commit(20, "abcdef123456"), commit(30, "ffff0000")]);
    expect(items.map((item) => item.id)).toEqual(["commit:ffff0000", "snap:20", "commit:abcdef123456", "snap:10"]);
    expect(items[2]).toEqual({
      id: "commit:abcdef123456",
      kind: "commit",
      timestamp: 20,
      summary: "mabcdef123456",
      meta: "Ann · abcdef1",
      hash: "abcdef123456",
    });
    expect(items[3]).toMatchObject({ kind: "snapshot", summary: "Snapshot", meta: "auto-snapshot", content: "v10" });
  });
});

describe("SnapshotStore", () => {
  let host: MemoryHost;
  beforeEach(async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_000_000);
    host = new MemoryHost().seed({ "/ws/docs/plan.md": "" });
    await host.allowWorkspace(WS);
  });
  afterEach(() => vi.useRealTimers());

  const store = () => createSnapshotStore(portsFromHost(host).fs);
  const tick = () => vi.setSystemTime(Date.now() + 1000);

  it("keeps the history folder named after the file and writes compact JSON in key order", async () => {
    expect(historyFolder("/ws//", "docs/plan.md")).toBe(FOLDER);
    const saved = await store().save(WS, "docs/plan.md", "one\n");
    expect(saved).toEqual({ timestamp: 1_000_000, content: "one\n", summary: "Created" });
    expect(host.files.get(`${FOLDER}/1000000.json`)).toBe('{"timestamp":1000000,"content":"one\\n","summary":"Created"}');
  });

  it("records nothing for the same text and summarises the next change", async () => {
    const snapshots = store();
    await snapshots.save(WS, "docs/plan.md", "a\nb\n");
    tick();
    expect(await snapshots.save(WS, "docs/plan.md", "a\nb\n")).toBeNull();
    tick();
    await snapshots.save(WS, "docs/plan.md", "a\nx\ny\nz\n");
    const list = await snapshots.list(WS, "docs/plan.md");
    expect(list.map((s) => s.summary)).toEqual(["+3 \u22121 lines", "Created"]);
  });

  it("keeps the newest 50 after a 51st differing save", async () => {
    const snapshots = store();
    for (let i = 1; i <= 51; i++) {
      await snapshots.save(WS, "docs/plan.md", `version ${i}`);
      tick();
    }
    const list = await snapshots.list(WS, "docs/plan.md");
    expect(list).toHaveLength(50);
    expect(list[0].content).toBe("version 51");
    expect(list[49].content).toBe("version 2");
    expect(host.files.has(`${FOLDER}/1000000.json`)).toBe(false);
  });

  it("skips files that do not parse, lack a text content or cannot be read", async () => {
    host.seed({
      [`${FOLDER}/1.json`]: "{not json",
      [`${FOLDER}/2.json`]: '{"timestamp":2,"content":5}',
      [`${FOLDER}/3.json`]: '{"timestamp":3,"content":"kept"}',
      [`${FOLDER}/4.json`]: '{"timestamp":4,"content":"locked"}',
      [`${FOLDER}/notes.txt`]: '{"timestamp":5,"content":"not a snapshot file"}',
    });
    host.unreadable.add(`${FOLDER}/4.json`);
    expect(await store().list(WS, "docs/plan.md")).toEqual([{ timestamp: 3, content: "kept", summary: "" }]);
  });

  it("clears the temporaries of snapshot writes cut short once the next snapshot is written, and only those", async () => {
    const cut = `${FOLDER}/.vt-0123456789abcdef.tmp`;
    host.seed({ [`${FOLDER}/3.json`]: '{"timestamp":3,"content":"kept"}', [cut]: '{"timestamp":4,"con', [`${FOLDER}/.vt-x.tmp`]: "not ours" });
    expect(await store().list(WS, "docs/plan.md")).toHaveLength(1);
    expect(host.files.has(cut)).toBe(true);
    await store().save(WS, "docs/plan.md", "next");
    expect(host.files.has(cut)).toBe(false);
    expect(host.files.has(`${FOLDER}/.vt-x.tmp`)).toBe(true);
    expect((await store().list(WS, "docs/plan.md")).map((s) => s.content)).toEqual(["next", "kept"]);
  });

  it("gives an empty list without a folder and fails when the folder cannot be listed", async () => {
    expect(await store().list(WS, "docs/other.md")).toEqual([]);
    host.seed({ [`${FOLDER}/`]: "" });
    host.unreadable.add(FOLDER);
    await expect(store().list(WS, "docs/plan.md")).rejects.toThrow(/permission denied/);
  });

  it("refuses a relpath that would leave the history folder", async () => {
    await expect(store().save(WS, "../../etc/x.md", "x")).rejects.toThrow(/Invalid document path/);
  });
});
