import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createShellAdapters } from "../../ui/shell/adapters";
import { createFakeHost, type FakeHost } from "../../ui/shell/testing/fakeHost";
import { JsonFiles } from "../../ui/stores/files/jsonFile";
import { createPromptsFileStore } from "../../ui/stores/files/listFiles";
import type { Services } from "../../ui/stores/services";
import { createTokenCounter } from "../tokens/tokenCounter";
import { createPromptsService } from "./promptsService";

let host: FakeHost;
let ws: string;
beforeEach(() => {
  host = createFakeHost();
  host.install();
  ws = host.folder("proj");
  host.grant(ws);
});
afterEach(() => host.dispose());

const service = () =>
  createPromptsService({ promptsFile: createPromptsFileStore(new JsonFiles(createShellAdapters().fs)), counter: createTokenCounter() });

describe("services.prompts over prompts.json", () => {
  it("fits the services namespace", () => {
    const namespace: Services["prompts"] = service();
    expect(typeof namespace.buildPayload).toBe("function");
  });

  it("loads older and interrupted cards normalised, and saves the list whole with two-space indentation", async () => {
    const file = join(ws, ".vantrel", "prompts.json");
    mkdirSync(join(ws, ".vantrel"));
    const stored = [
      { id: "a", title: "Old", status: "done" },
      { id: "b", title: "Cut short", stage: "in-progress", running: true },
      "not a card",
    ];
    writeFileSync(file, JSON.stringify({ prompts: stored }));
    const prompts = service();
    const cards = await prompts.loadPrompts(ws);
    expect(cards.map((c) => [c.id, c.stage, c.running])).toEqual([
      ["a", "done", false],
      ["b", "in-progress", false],
    ]);
    await prompts.savePrompts(ws, cards);
    expect(readFileSync(file, "utf8")).toBe(JSON.stringify({ prompts: cards }, null, 2));
  });

  it("reads a missing file as no cards and creates .vantrel on the first save", async () => {
    const prompts = service();
    expect(await prompts.loadPrompts(ws)).toEqual([]);
    await prompts.savePrompts(ws, []);
    expect(JSON.parse(readFileSync(join(ws, ".vantrel", "prompts.json"), "utf8"))).toEqual({ prompts: [] });
  });
});
