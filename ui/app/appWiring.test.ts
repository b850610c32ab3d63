import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createShellAdapters } from "../shell/adapters";
import { createFakeHost, type FakeHost } from "../shell/testing/fakeHost";
import { createSettingsStorage } from "../stores/settingsStorage";
import { createAppWiring, type AppWiring } from "./appWiring";
import { buildServices } from "./bootstrap";
import { createServiceDialogs } from "./glue/serviceDialogs";
import { isUnavailable, type Services } from "../stores/services";

let host: FakeHost;
let ws: string;
let wiring: AppWiring;
let services: Services;

function wire() {
  wiring = createAppWiring({ dialogs: createServiceDialogs() });
  const settingsStorage = createSettingsStorage({ readSettings: async () => null, writeSettings: async () => undefined });
  wiring.createStores({ settingsStorage, invoke: async () => null });
  services = buildServices({ adapters: createShellAdapters(), wiring });
}

beforeEach(() => {
  host = createFakeHost();
  host.install();
  ws = host.folder("ws");
  wire();
});
afterEach(() => host.dispose());

describe("the app's services", () => {
  it("builds every namespace", () => {
    for (const name of ["docs", "project", "connection", "flow", "search", "composer", "prompts", "templates", "queue", "send", "assist", "designService"] as const) {
      expect(isUnavailable(services[name])).toBe(false);
    }
    const ids = ["copy", "claude-cli", "claude-terminal", "api", "gemini", "lmstudio", "ollama"];
    expect(services.senders.map((s) => s.id)).toEqual(ids);
    expect(services.integrations.map((d) => d.id)).toEqual(ids);
  });

  it("lists, saves with a snapshot and searches the workspace through the host", async () => {
    mkdirSync(join(ws, "notes"));
    writeFileSync(join(ws, "notes", "a.md"), "# Alpha\n\nzebra crossing\n");
    const docs = await services.docs.listDocs(ws);
    expect(docs.map((d) => d.relpath)).toEqual(["notes/a.md"]);
    await services.docs.saveDoc(ws, "notes/a.md", "# Alpha\n\nzebra crossing, edited\n");
    // Outside git the text from before the first save is kept too.
    expect(readdirSync(join(ws, ".vantrel", "history", "notes", "a.md"))).toHaveLength(2);
    services.search.reindex(await services.docs.listDocs(ws));
    await services.search.whenIndexed();
    expect((await services.search.query("zebra", docs)).map((hit) => hit.doc.relpath)).toEqual(["notes/a.md"]);
  });

  it("turns the switches of the integrations into isEnabled, for senders and assist alike", async () => {
    const { integrationSwitches } = wiring.aiStores();
    integrationSwitches.getState().setEnabled("lmstudio", false);
    expect(wiring.isEnabled!("lmstudio")).toBe(false);
    const lmstudio = services.senders.find((s) => s.id === "lmstudio")!;
    expect(await lmstudio.available()).toBe(false);
    await expect(services.assist.run({ action: "improve", text: "x", mode: "doc" })).rejects.toThrow(/turned off/);
  });
});

describe("the map document", () => {
  const cards = [{ id: "c1", title: "Ship", stage: "todo", order: 0, contextPaths: ["a.md", 7] }, { title: "no id" }];

  it("overwrites a generated Flow.md through restore, with a snapshot, and reads loose cards", async () => {
    writeFileSync(join(ws, "a.md"), "# A\n");
    writeFileSync(join(ws, "Flow.md"), "---\ngenerated: vantrel\n---\nold map\n");
    const docs = await services.docs.listDocs(ws);
    const doc = await services.flow.regenerate(ws, docs, cards);
    expect(doc?.relpath).toBe("Flow.md");
    const text = readFileSync(join(ws, "Flow.md"), "utf8");
    expect(text).toBe(doc?.raw);
    expect(text).toContain("- **Ship** — Todo\n  - [[a]]");
    expect(existsSync(join(ws, ".vantrel", "history", "Flow.md"))).toBe(true);
  });

  it.each([
    [false, null],
    [true, "Flow.md"],
  ])("asks before replacing a Flow.md the user wrote (answer %j)", async (answer, relpath) => {
    writeFileSync(join(ws, "Flow.md"), "# My own flow\n");
    const asked: string[] = [];
    wiring.dialogs.attach(async (o) => {
      asked.push(o.title);
      return answer;
    });
    const doc = await services.flow.regenerate(ws, await services.docs.listDocs(ws), []);
    expect(asked).toEqual(["Replace Flow.md?"]);
    expect(doc?.relpath ?? null).toBe(relpath);
    expect(readFileSync(join(ws, "Flow.md"), "utf8") === "# My own flow\n").toBe(!answer);
  });

  it("keeps the user's Flow.md when no dialog is attached", async () => {
    writeFileSync(join(ws, "Flow.md"), "# My own flow\n");
    expect(await services.flow.regenerate(ws, await services.docs.listDocs(ws), [])).toBeNull();
    expect(readFileSync(join(ws, "Flow.md"), "utf8")).toBe("# My own flow\n");
  });
});

describe("the composer's bundles", () => {
  it("reads saved bundles, leaving out entries without a name", async () => {
    mkdirSync(join(ws, ".vantrel"));
    host.grant(ws);
    writeFileSync(
      join(ws, ".vantrel", "bundles.json"),
      JSON.stringify({ bundles: [{ name: "Core", filePaths: ["a.md", 3] }, { filePaths: [] }, null] }),
    );
    expect(await services.composer.listBundles(ws)).toEqual([{ name: "Core", filePaths: ["a.md"] }]);
  });
});
