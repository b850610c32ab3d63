// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { HostInvoke } from "../ports";
import type { Sender } from "../senders/types";
import { createAssistantSettingsStore } from "../settings/assistantSettings";
import { memoryStorage } from "../testing/memoryStorage";
import { AiIntegrationsSettings } from "./AiIntegrationsSettings";
import { integrationDescriptors } from "./descriptors";
import { createIntegrationSwitchStore } from "./switchStore";

afterEach(cleanup);

const storage = () => memoryStorage().storage;
const invoke: HostInvoke = async () => null;

function setup(opts: { off?: string[]; lmModels?: () => Promise<string[]> } = {}) {
  const settingsStore = createAssistantSettingsStore({ storage: storage(), invoke });
  const switchStore = createIntegrationSwitchStore({ storage: storage() });
  for (const id of opts.off ?? []) switchStore.getState().setEnabled(id, false);
  const lmModels = vi.fn(opts.lmModels ?? (async () => ["qwen-7b"]));
  const olModels = vi.fn(async () => ["llama3"]);
  const senders: Sender[] = integrationDescriptors.map((d) => ({
    id: d.id,
    label: d.name,
    available: async () => true,
    send: async () => ({ output: "" }),
    ...(d.id === "lmstudio" ? { listModels: lmModels } : d.id === "ollama" ? { listModels: olModels } : {}),
  }));
  render(
    <AiIntegrationsSettings
      integrations={integrationDescriptors}
      senders={senders}
      settingsStore={settingsStore}
      switchStore={switchStore}
    />,
  );
  return { settingsStore, switchStore, lmModels, olModels };
}

describe("AiIntegrationsSettings", () => {
  it("lists the servers that are on as the section opens, and fills the model chooser", async () => {
    const { settingsStore, olModels } = setup({ off: ["ollama"] });
    await screen.findByText("Connected · 1 model available");
    expect(olModels).not.toHaveBeenCalled();
    const entry = screen.getByText("LM Studio", { selector: ".integration-name" }).closest(".integration-entry") as HTMLElement;
    fireEvent.change(within(entry).getByLabelText("Model"), { target: { value: "qwen-7b" } });
    expect(settingsStore.getState().lmStudioModel).toBe("qwen-7b");
    expect(screen.getByRole("button", { name: "Reconnect" })).toBeTruthy();
  });

  it("offers only the clipboard as default target when everything switchable is off", () => {
    setup({ off: ["claude-cli", "claude-terminal", "api", "gemini", "lmstudio", "ollama"] });
    const chooser = screen.getByLabelText("Default send target");
    const groups = within(chooser).getAllByRole("group");
    expect(groups.map((g) => g.getAttribute("label"))).toEqual(["General"]);
    expect(within(chooser).getAllByRole("option").map((o) => o.textContent)).toEqual(["Clipboard"]);
    const clipboardSwitch = screen.getByRole("switch", { name: "Clipboard" });
    expect(clipboardSwitch.hasAttribute("disabled")).toBe(true);
    expect(clipboardSwitch.getAttribute("data-tip")).toBe("Always on");
  });

  it("disables Connect for a blank address and shows the empty hint for a server with no model", async () => {
    const { settingsStore } = setup({ off: ["ollama"], lmModels: async () => [] });
    await screen.findByText("No model loaded in LM Studio yet — load one there, then reconnect.");
    expect(screen.queryByRole("combobox", { name: "Model" })).toBeNull();
    act(() => settingsStore.getState().setLmStudioUrl("  "));
    expect(screen.getByRole("button", { name: "Reconnect" }).hasAttribute("disabled")).toBe(true);
  });

  it("keeps the connection while LM Studio is switched off and on, and fetches nothing more", async () => {
    const { lmModels } = setup({ off: ["ollama"] });
    await screen.findByText("Connected · 1 model available");
    fireEvent.click(screen.getByRole("switch", { name: "LM Studio" }));
    expect(screen.queryByText("Connected · 1 model available")).toBeNull();
    fireEvent.click(screen.getByRole("switch", { name: "LM Studio" }));
    expect(screen.getByText("Connected · 1 model available")).toBeTruthy();
    expect(lmModels).toHaveBeenCalledTimes(1);
  });

  it("shows the error hint when the listing fails", async () => {
    setup({ off: ["ollama"], lmModels: async () => Promise.reject(new Error("down")) });
    await waitFor(() =>
      expect(screen.getByText("Couldn’t reach LM Studio — start its local server from the Developer tab, then connect.")).toBeTruthy(),
    );
  });
});
