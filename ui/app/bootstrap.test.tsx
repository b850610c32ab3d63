// @vitest-environment jsdom
import { render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createShellAdapters } from "../shell/adapters";
import { createFakeHost, type FakeHost } from "../shell/testing/fakeHost";
import { createSettingsStorage } from "../stores/settingsStorage";
import { createWorkspaceStore } from "../stores/workspace";
import { buildServices, initialWorkspacePath, installTitleUpdater, isSecondaryWindow } from "./bootstrap";
import { isUnavailable, ServicesProvider, useServices } from "../stores/services";
import type { Sender } from "../../ai";

let host: FakeHost;
beforeEach(() => {
  host = createFakeHost();
  host.install();
});
afterEach(() => host.dispose());

describe("start-up helpers", () => {
  it.each([
    ["main", undefined, false, null],
    ["win-12-345", "/work/site", true, "/work/site"],
    ["win-12-345", "", true, null],
    ["win-12-345", 42, true, null],
    [null, "/x", false, "/x"],
  ])("label %j with initial %j: secondary %j, workspace %j", (label, initial, secondary, path) => {
    expect(isSecondaryWindow(label)).toBe(secondary);
    expect(initialWorkspacePath(initial)).toBe(path);
  });

  it("keeps the title in step with the open workspace only", async () => {
    const titles: string[] = [];
    const ws = createWorkspaceStore(createSettingsStorage({ readSettings: async () => null, writeSettings: async () => undefined }));
    installTitleUpdater(ws, async (t) => void titles.push(t));
    ws.getState().setWorkspace({ path: "D:/work/site/.github", name: ".github" });
    ws.getState().removeRecent("/other");
    ws.getState().setWorkspace(null);
    await Promise.resolve();
    await Promise.resolve();
    expect(titles).toEqual(["site — Vantrel", "Vantrel"]); // the first run finds no workspace and leaves the page title
  });

  it("ignores a failure to set the title", async () => {
    const ws = createWorkspaceStore(createSettingsStorage({ readSettings: async () => null, writeSettings: async () => undefined }));
    installTitleUpdater(ws, async () => {
      throw new Error("no window");
    });
    ws.getState().setWorkspace({ path: "/a", name: "a" });
    await new Promise((r) => setTimeout(r, 0));
  });
});

describe("the services object", () => {
  it("fails outside a provider with a clear message", () => {
    function Probe() {
      useServices();
      return null;
    }
    expect(() => render(<Probe />)).toThrow("useServices must be used within a ServicesProvider");
  });

  it("hands the same object to every view inside the provider", () => {
    const services = buildServices({ adapters: createShellAdapters() });
    let seen: unknown;
    function Probe() {
      seen = useServices();
      return null;
    }
    render(
      <ServicesProvider services={services}>
        <Probe />
      </ServicesProvider>,
    );
    expect(seen).toBe(services);
  });

  it("keeps namespaces without a builder as stand-ins that say so", () => {
    const services = buildServices();
    expect(isUnavailable(services.docs)).toBe(true);
    expect(() => services.docs.listDocs("/w")).toThrow("The docs service is not available yet.");
    expect(services.senders).toEqual([]);
    expect(isUnavailable(services.tasks)).toBe(false);
  });

  it("builds the neighbours in order and registers senders before assist", () => {
    const order: string[] = [];
    const sender = (id: string): Sender => ({ id, label: id, available: async () => true, send: async () => ({ output: "" }) });
    const mark = (name: string) => () => {
      order.push(name);
      return {} as never;
    };
    const services = buildServices({
      wiring: {
        docs: mark("docs"),
        project: mark("project"),
        connection: mark("connection"),
        flow: mark("flow"),
        composer: mark("composer"),
        search: mark("search"),
        prompts: mark("prompts"),
        templates: mark("templates"),
        registerSenders: (registry) => {
          order.push("senders");
          registry.registerSender(sender("copy"));
          registry.registerIntegration({ id: "copy", name: "Clipboard", description: "", group: "general", toggleable: false });
          registry.registerSender(sender("lmstudio"));
          registry.registerSender(sender("copy"));
        },
        assist: (ctx) => {
          order.push(`assist:${ctx.sender("lmstudio")?.id}`);
          return {} as never;
        },
        queue: mark("queue"),
        send: mark("send"),
        designService: mark("designService"),
      },
    });
    expect(order).toEqual([
      "docs", "project", "connection", "flow", "composer", "search", "prompts", "templates",
      "senders", "assist:lmstudio", "queue", "send", "designService",
    ]);
    expect(services.senders.map((s) => s.id)).toEqual(["copy", "lmstudio"]);
    expect(services.integrations.map((d) => d.id)).toEqual(["copy"]);
  });

  it("opens a workspace through the folder picker and opens windows and links through the host", async () => {
    const services = buildServices();
    host.state.dialogAnswers.push("C:\\work\\proj\\", null);
    expect(await services.openWorkspace()).toEqual({ path: "C:\\work\\proj\\", name: "proj" });
    expect(await services.openWorkspace()).toBeNull();
    expect(host.state.calls.find((c) => c.name === "plugin:dialog|open")?.args.title).toBe("Open a Vantrel workspace folder");
    await services.openNewWindow();
    services.openExternal("https://example.org/");
    await new Promise((r) => setTimeout(r, 0));
    expect(host.state.opened).toEqual([
      { name: "open_new_window", args: { path: null } },
      { name: "open_external", args: { url: "https://example.org/" } },
    ]);
    expect(typeof services.pickFiles).toBe("function");
  });
});
