import { describe, expect, it, vi } from "vitest";
import type { Sender } from "../senders/types";
import { assistantSettingsDefaults } from "../settings/assistantSettings";
import { memoryStorage } from "../testing/memoryStorage";
import { groupIntegrations, integrationDescriptors, type IntegrationDescriptor } from "./descriptors";
import { ExtensionRegistry } from "./registry";
import { registerAiIntegrations, refuseWhenOff } from "./setup";
import { createIntegrationSwitchStore, INTEGRATION_SWITCHES_NAME } from "./switchStore";

describe("groupIntegrations", () => {
  it("shows the seven targets in their groups", () => {
    expect(groupIntegrations(integrationDescriptors).map((g) => [g.label, g.items.map((d) => d.name)])).toEqual([
      ["Anthropic · Claude", ["Claude CLI", "Claude (Terminal)", "Claude API"]],
      ["Google · Gemini", ["Gemini API"]],
      ["Local models", ["LM Studio", "Ollama"]],
      ["General", ["Clipboard"]],
    ]);
  });

  it("puts unknown groups last as Other, and a missing group in General", () => {
    const d = (id: string, group?: string): IntegrationDescriptor => ({ id, name: id, description: "", group });
    const groups = groupIntegrations([d("x", "zeta"), d("y"), d("z", "local"), d("w", "alpha")]);
    expect(groups.map((g) => [g.key, g.label, g.hint === undefined, g.items.map((i) => i.id)])).toEqual([
      ["local", "Local models", false, ["z"]],
      ["general", "General", false, ["y"]],
      ["zeta", "Other", true, ["x"]],
      ["alpha", "Other", true, ["w"]],
    ]);
  });
});

describe("ExtensionRegistry", () => {
  it("replaces an item registered again, and either remover removes whatever holds the id", () => {
    const r = new ExtensionRegistry();
    const removeFirst = r.registerDocType({ id: "notes", label: "Notes", color: "var(--t-notes)" });
    r.registerDocType({ id: "adr", label: "ADR", color: "var(--t-adr)" });
    const removeSecond = r.registerDocType({ id: "notes", label: "Notes 2", color: "var(--t-notes)" });
    expect([...r.docTypes.values()].map((t) => t.label)).toEqual(["Notes 2", "ADR"]);
    removeFirst();
    expect(r.docTypes.has("notes")).toBe(false);
    removeSecond();
    expect([...r.docTypes.keys()]).toEqual(["adr"]);
  });
});

describe("IntegrationSwitchStore", () => {
  it("starts all on and saves only the map of switched-off ids", () => {
    const mem = memoryStorage();
    const store = createIntegrationSwitchStore(mem);
    expect(store.getState().isEnabled("ollama")).toBe(true);
    store.getState().setEnabled("ollama", false);
    store.getState().setEnabled("api", false);
    store.getState().setEnabled("api", true);
    expect(store.getState().isEnabled("ollama")).toBe(false);
    expect(JSON.parse(mem.data.get(INTEGRATION_SWITCHES_NAME)!)).toEqual({ state: { disabled: { ollama: true } }, version: 0 });
  });

  it("takes a saved map as stored and survives a malformed one", () => {
    const mem = memoryStorage();
    mem.data.set(INTEGRATION_SWITCHES_NAME, JSON.stringify({ state: { disabled: { gemini: true, gone: true } }, version: 0 }));
    expect(createIntegrationSwitchStore(mem).getState().isEnabled("gemini")).toBe(false);
    mem.data.set(INTEGRATION_SWITCHES_NAME, JSON.stringify({ state: { disabled: null }, version: 0 }));
    expect(createIntegrationSwitchStore(mem).getState().isEnabled("gemini")).toBe(true);
  });
});

describe("switched-off targets", () => {
  const inner = (): Sender => ({
    id: "lmstudio",
    label: "LM Studio (local)",
    available: async () => true,
    send: vi.fn(async () => ({ output: "sent", exitCode: 0 })),
    cancel: vi.fn(async () => {}),
    listModels: async () => ["m"],
  });

  it("refuses to send and reports unavailable while off, and passes through when on", async () => {
    let on = false;
    const sender = inner();
    const guarded = refuseWhenOff(sender, integrationDescriptors[5], () => on);
    expect(await guarded.available()).toBe(false);
    expect(await guarded.send({ payload: "p", workspacePath: "" })).toEqual({
      output: "",
      error: "The LM Studio integration is turned off — enable it in Settings → AI integrations.",
    });
    expect(sender.send).not.toHaveBeenCalled();
    expect(await guarded.listModels!()).toEqual(["m"]);
    on = true;
    expect((await guarded.send({ payload: "p", workspacePath: "" })).output).toBe("sent");
  });

  it("never switches off the clipboard", () => {
    const copy = { ...inner(), id: "copy" };
    expect(refuseWhenOff(copy, integrationDescriptors[0], () => false)).toBe(copy);
  });

  it("registers each sender with its descriptor in the fixed order, cancel only where it exists", () => {
    const registry = new ExtensionRegistry();
    registerAiIntegrations(registry, {
      invoke: async () => null,
      httpFetch: async () => {
        throw new Error("no network in this test");
      },
      pageFetch: async () => {
        throw new Error("no network in this test");
      },
      clipboard: { writeText: async () => {} },
      settings: { getState: () => assistantSettingsDefaults },
      isEnabled: () => true,
    });
    const ids = ["copy", "claude-cli", "claude-terminal", "api", "gemini", "lmstudio", "ollama"];
    expect([...registry.senders.keys()]).toEqual(ids);
    expect([...registry.integrations.keys()]).toEqual(ids);
    expect([...registry.senders.values()].map((s) => s.label)).toEqual([
      "Copy to clipboard",
      "Claude CLI",
      "Claude (Terminal)",
      "Anthropic API",
      "Gemini API",
      "LM Studio (local)",
      "Ollama (local)",
    ]);
    const withCancel = [...registry.senders.values()].filter((s) => s.cancel).map((s) => s.id);
    expect(withCancel).toEqual(["claude-cli", "api", "gemini", "lmstudio", "ollama"]);
    const withModels = [...registry.senders.values()].filter((s) => s.listModels).map((s) => s.id);
    expect(withModels).toEqual(["lmstudio", "ollama"]);
  });
});
