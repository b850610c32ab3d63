import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  createPromptCardStore,
  createRunJobStore,
  createRunRecordStore,
  type PromptCard,
  type Sender,
  type SenderRequest,
} from "../../ai";
import { createDocsStore } from "../../documents";
import { createShellAdapters } from "../shell/adapters";
import { createFakeHost, type FakeHost } from "../shell/testing/fakeHost";
import type { WorkspaceRecord } from "../stores";
import { createToastStore } from "../stores/memoryStores";
import { createSettingsStorage } from "../stores/settingsStorage";
import { createAppWiring, type AppWiring } from "./appWiring";
import { buildServices } from "./bootstrap";
import { createServiceDialogs } from "./glue/serviceDialogs";
import { createRunWiring, type RunStores } from "./runWiring";
import type { Services } from "../stores/services";

let host: FakeHost;
let ws: string;
let wiring: AppWiring;
let services: Services;
let sent: SenderRequest[];

// The model provider's sender answers at once; everything else is the app's own wiring.
const apiSender = (): Sender => ({
  id: "api",
  label: "API",
  available: async () => true,
  send: async (request) => {
    sent.push(request);
    return { output: "Here is the plan." };
  },
});

const card: PromptCard = {
  id: "c1",
  productId: "p1",
  title: "Ship it",
  kind: "custom",
  body: "Write the plan",
  variables: {},
  contextPaths: ["a.md"],
  target: "api",
  stage: "todo",
  order: 0,
  createdAt: 0,
  running: false,
};

const items = (list: WorkspaceRecord[]) => ({ getState: () => ({ items: list as never[] }) });

beforeEach(() => {
  host = createFakeHost();
  host.install();
  ws = host.folder("ws");
  writeFileSync(join(ws, "a.md"), "# Alpha\n\nzebra crossing\n");
  sent = [];
  wiring = createAppWiring({ dialogs: createServiceDialogs() });
  const settingsStorage = createSettingsStorage({ readSettings: async () => null, writeSettings: async () => undefined });
  wiring.createStores({ settingsStorage, invoke: async () => null });
  services = buildServices({
    adapters: createShellAdapters(),
    wiring: {
      ...wiring,
      registerSenders(registry, ctx) {
        wiring.registerSenders!(registry, ctx);
        registry.registerSender(apiSender());
      },
    },
  });
});
afterEach(() => host.dispose());

async function setup() {
  const toast = createToastStore();
  const stores: RunStores = {
    cards: createPromptCardStore(),
    runs: createRunRecordStore(),
    jobs: createRunJobStore(),
    docs: createDocsStore(),
    toast,
    workspace: { getState: () => ({ workspace: { path: ws } }) },
    activeProduct: { getState: () => ({ activeId: () => "p1" }) },
    products: items([{ id: "p1", name: "Product", docRoot: "", order: 0, createdAt: 0 }]),
    tasks: items([]),
    features: items([]),
    bugfixes: items([]),
  };
  stores.docs.getState().setDocs(await services.docs.listDocs(ws));
  stores.cards.getState().setPrompts([card]);
  const run = createRunWiring(services, {
    stores,
    settings: () => wiring.aiStores().assistantSettings.getState(),
    exists: async (path, relpath) => existsSync(join(path, relpath)),
  });
  const vantrelFile = (name: string) => JSON.parse(readFileSync(join(ws, ".vantrel", name), "utf8"));
  return { stores, toast, run, vantrelFile };
}

describe("running a prompt card through the app's services", () => {
  it("sends the card with its documents, saves the card, the record and its document, and finishes the job", async () => {
    const { stores, toast, run, vantrelFile } = await setup();
    await run.runPromptCards(["c1"]);

    expect(sent).toHaveLength(1);
    expect(sent[0].payload).toMatch(/^Write the plan\n\n---\n\n# Context\n\n[\s\S]*zebra crossing/);
    expect(sent[0].workspacePath).toBe(ws);

    const [savedCard] = vantrelFile("prompts.json").prompts;
    expect(savedCard).toMatchObject({ id: "c1", stage: "done", running: false, output: "Here is the plan." });

    const [record] = vantrelFile("runs.json").runs;
    expect(record).toMatchObject({ promptId: "c1", target: "api", output: "Here is the plan.", model: "claude-sonnet-4-6" });
    expect(readFileSync(join(ws, record.relpath), "utf8")).toContain("Here is the plan.");
    expect(stores.runs.getState().runs.map((r) => r.relpath)).toEqual([record.relpath]);

    expect(stores.jobs.getState().jobs).toMatchObject([{ status: "done", resultRelpath: record.relpath, totalSteps: 1 }]);
    expect(stores.docs.getState().docs.some((d) => d.relpath.startsWith("notes/"))).toBe(true);
    expect(toast.getState().toast?.message).toBe("Response ready — Ship it");
  });

  it("honours the integration switch: a switched-off target ends the card and the job with the error", async () => {
    const { stores, toast, run, vantrelFile } = await setup();
    wiring.aiStores().integrationSwitches.getState().setEnabled("api", false);
    await run.runPromptCards(["c1"]);

    expect(sent).toHaveLength(0);
    const [savedCard] = vantrelFile("prompts.json").prompts;
    expect(savedCard.error).toMatch(/"api" integration is turned off/);
    expect(savedCard.stage).toBe("in-progress");
    expect(stores.jobs.getState().jobs[0]).toMatchObject({ status: "error", error: savedCard.error });
    expect(toast.getState().toast?.message).toBe("Run finished with an error — Ship it");
  });
});
