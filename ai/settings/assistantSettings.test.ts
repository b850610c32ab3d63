import { describe, expect, it, vi } from "vitest";
import type { HostInvoke, PreferenceStorage } from "../ports";
import { createAnthropicApiSender } from "../senders/providerApis";
import { nodeHttpFetch } from "../testing/fakeHttp";
import { memoryStorage } from "../testing/memoryStorage";
import {
  ASSISTANT_SETTINGS_NAME,
  assistantSettingsDefaults,
  assistantSettingsGetters,
  createAssistantSettingsStore,
} from "./assistantSettings";

/** The settings file as an asynchronous storage, optionally holding an earlier saved state. */
function settingsFile(saved?: Record<string, unknown>) {
  const { storage, data } = memoryStorage(
    saved ? { [ASSISTANT_SETTINGS_NAME]: JSON.stringify({ state: saved, version: 0 }) } : {},
  );
  const asyncStorage: PreferenceStorage = {
    getItem: async (name) => storage.getItem(name),
    setItem: storage.setItem,
    removeItem: storage.removeItem,
  };
  return { storage: asyncStorage, savedText: () => data.get(ASSISTANT_SETTINGS_NAME) ?? "" };
}

/** A credential store behind read_secret/write_secret; writes take a while and never overlap by accident. */
function fakeSecrets(initial: Record<string, string> = {}, writeDelay = () => 0) {
  const secrets = new Map(Object.entries(initial));
  const writes: Array<[string, string]> = [];
  let inFlight = 0;
  let maxInFlight = 0;
  const invoke: HostInvoke = async (name, args) => {
    const key = String(args.key);
    if (name === "read_secret") return secrets.get(key) ?? null;
    if (name === "write_secret") {
      inFlight++;
      maxInFlight = Math.max(maxInFlight, inFlight);
      await new Promise((r) => setTimeout(r, writeDelay()));
      inFlight--;
      const value = String(args.value);
      writes.push([key, value]);
      if (value === "") secrets.delete(key);
      else secrets.set(key, value);
      return null;
    }
    throw `unexpected ${name}`;
  };
  return { invoke, secrets, writes, maxInFlight: () => maxInFlight };
}

async function loaded(saved: Record<string, unknown> | undefined, credentials: Record<string, string>) {
  const mem = settingsFile(saved);
  const host = fakeSecrets(credentials);
  const store = createAssistantSettingsStore({ storage: mem.storage, invoke: host.invoke });
  await vi.waitFor(() => expect(store.persist.hasHydrated()).toBe(true));
  return { store, mem, host };
}

const legacy = { ...assistantSettingsDefaults, defaultTarget: "api", apiKey: "sk-legacy", geminiKey: "" };

describe("reconcileApiKeys", () => {
  it("moves a key found only in the settings file into the credential store and out of the file", async () => {
    const { store, mem, host } = await loaded(legacy, {});
    await vi.waitFor(() => expect(mem.savedText()).not.toContain("sk-legacy"));
    expect(host.secrets.get("anthropic-api-key")).toBe("sk-legacy");
    expect(store.getState().apiKey).toBe("sk-legacy");
    expect(store.getState().defaultTarget).toBe("api");
  });

  it("lets a different stored credential win and drops the file's copy", async () => {
    const { store, mem, host } = await loaded(legacy, { "anthropic-api-key": "sk-stored", "gemini-api-key": "AIza-g" });
    await vi.waitFor(() => expect(mem.savedText()).not.toContain("sk-legacy"));
    expect(store.getState()).toMatchObject({ apiKey: "sk-stored", geminiKey: "AIza-g" });
    expect(host.writes).toEqual([]);
  });

  it("drops the file's copy when the same credential is stored", async () => {
    const { store, mem, host } = await loaded(legacy, { "anthropic-api-key": "sk-legacy" });
    await vi.waitFor(() => expect(mem.savedText()).not.toContain("sk-legacy"));
    expect(store.getState().apiKey).toBe("sk-legacy");
    expect(host.writes).toEqual([]);
  });

  it("reads stored keys into memory when the settings file holds none, without writing the file", async () => {
    const { store, mem } = await loaded(undefined, { "gemini-api-key": "AIza-g" });
    await vi.waitFor(() => expect(store.getState().geminiKey).toBe("AIza-g"));
    expect(mem.savedText()).not.toContain("AIza-g");
  });
});

describe("AssistantSettingsStore", () => {
  it("saves every field but the keys, in table order", async () => {
    const { store, mem } = await loaded(undefined, {});
    store.getState().setApiKey("sk-typed");
    store.getState().setGeminiKey("AIza-typed");
    store.getState().setLmStudioModel(" qwen ");
    const saved = JSON.parse(mem.savedText()) as { state: Record<string, string>; version: number };
    expect(saved.version).toBe(0);
    expect(Object.keys(saved.state)).toEqual(
      Object.keys(assistantSettingsDefaults).filter((k) => k !== "apiKey" && k !== "geminiKey"),
    );
    expect(saved.state.lmStudioModel).toBe(" qwen ");
    expect(mem.savedText()).not.toMatch(/typed/);
  });

  it("writes key edits one after another so the last edit is what stays stored", async () => {
    const mem = settingsFile();
    const host = fakeSecrets({}, () => Math.random() * 15);
    const store = createAssistantSettingsStore({ storage: mem.storage, invoke: host.invoke });
    await vi.waitFor(() => expect(store.persist.hasHydrated()).toBe(true));
    for (const value of ["s", "sk", "sk-", "sk-a", "sk-ab", "", "sk-final"]) store.getState().setApiKey(value);
    await vi.waitFor(() => expect(host.writes.at(-1)).toEqual(["anthropic-api-key", "sk-final"]));
    await new Promise((r) => setTimeout(r, 40));
    expect(host.maxInFlight()).toBe(1);
    expect(host.secrets.get("anthropic-api-key")).toBe("sk-final");
  });

  it("deletes the credential when the key field is cleared, and the sender is no longer available", async () => {
    const { store, host } = await loaded(undefined, { "anthropic-api-key": "sk-stored" });
    await vi.waitFor(() => expect(store.getState().apiKey).toBe("sk-stored"));
    const api = createAnthropicApiSender(nodeHttpFetch, assistantSettingsGetters(store).api);
    expect(await api.available()).toBe(true);
    store.getState().setApiKey("");
    expect(await api.available()).toBe(false);
    await vi.waitFor(() => expect(host.secrets.has("anthropic-api-key")).toBe(false));
  });

  it("reads the settings as empty text where the file holds something else", async () => {
    const { store } = await loaded({ claudePath: 42, ollamaUrl: null }, {});
    const get = assistantSettingsGetters(store);
    expect(get.claude().claudePath).toBe("");
    expect(get.ollama().baseUrl).toBe("");
  });
});
