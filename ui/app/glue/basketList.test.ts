import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DocsService } from "../../../documents";
import { createShellAdapters } from "../../shell/adapters";
import { createFakeHost, type FakeHost } from "../../shell/testing/fakeHost";
import { withSafeBasketList } from "./basketList";

let host: FakeHost;
let ws: string;
let meta: string;
let docs: DocsService;

beforeEach(() => {
  host = createFakeHost();
  host.install();
  ws = host.folder("ws");
  meta = join(ws, ".vantrel");
  docs = new DocsService({ fs: withSafeBasketList(createShellAdapters().fs, () => 42), warn: () => undefined });
});
afterEach(() => host.dispose());

const entry = (id: string, relpath: string) => ({ id, relpath, name: relpath, deletedAt: 1 });

describe("the basket list without a rename", () => {
  it("trashes and restores, leaving no temporary copy behind", async () => {
    writeFileSync(join(ws, "a.md"), "# A\n");
    await docs.listDocs(ws);
    const trashed = await docs.trashDoc(ws, "a.md");
    expect(JSON.parse(readFileSync(join(meta, "trash.json"), "utf8"))).toEqual([trashed]);
    expect((await docs.restoreFromTrash(ws, trashed.id)).raw).toBe("# A\n");
    expect(await docs.listTrash(ws)).toEqual([]);
    expect(readdirSync(meta).filter((name) => name.startsWith("trash.json"))).toEqual(["trash.json"]);
  });

  it.each([
    ["cut short", '[{"id":"k-0","relp'],
    ["missing", null],
  ])("reads the complete copy of an interrupted write when the list is %s", async (_case, broken) => {
    host.grant(ws);
    mkdirSync(meta);
    writeFileSync(join(meta, "trash.json.tmp"), JSON.stringify([entry("k-0", "a.md")]));
    if (broken !== null) writeFileSync(join(meta, "trash.json"), broken);
    expect((await docs.listTrash(ws)).map((e) => e.id)).toEqual(["k-0"]);
    // The broken text stays beside the list, as an unreadable file must not be overwritten unseen.
    expect(existsSync(join(meta, "trash.json.corrupt-42"))).toBe(broken !== null);
  });

  it("keeps an unreadable list aside when no copy can stand in for it", async () => {
    host.grant(ws);
    mkdirSync(meta);
    writeFileSync(join(meta, "trash.json"), "{not json");
    writeFileSync(join(meta, "trash.json.tmp"), "[{half");
    expect(await docs.listTrash(ws)).toEqual([]);
    const kept = readdirSync(meta).filter((name) => name.startsWith("trash.json.corrupt-"));
    expect(kept.map((name) => readFileSync(join(meta, name), "utf8"))).toEqual(["{not json"]);
  });
});
