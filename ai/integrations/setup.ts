// Start-up wiring of the seven targets: each sender over the settings getters, kept
// from delivering while its integration is switched off, registered in order.

import type { ClipboardPort, HostInvoke, HttpFetch } from "../ports";
import { assistantSettingsGetters, type AssistantSettingsFields } from "../settings/assistantSettings";
import { createClaudeCliSender, createClaudeTerminalSender } from "../senders/claude";
import { createCopySender } from "../senders/copy";
import { createLmStudioSender, createOllamaSender } from "../senders/localServer";
import { createAnthropicApiSender, createGeminiSender } from "../senders/providerApis";
import { failed, type Sender } from "../senders/types";
import { integrationDescriptors, type IntegrationDescriptor } from "./descriptors";
import type { ExtensionRegistry } from "./registry";

export interface AiSenderDeps {
  invoke: HostInvoke;
  /** The shell's HTTP client (Gemini and the local servers). */
  httpFetch: HttpFetch;
  /** The page's own fetch (the Anthropic API). */
  pageFetch: HttpFetch;
  clipboard: ClipboardPort;
  settings: { getState(): AssistantSettingsFields };
  isEnabled(id: string): boolean;
}

export function switchedOffMessage(name: string): string {
  return `The ${name} integration is turned off — enable it in Settings → AI integrations.`;
}

/**
 * A switched-off integration stays registered, but no prompt goes out through it,
 * whichever view sends: `send` answers with an error and `available()` is false.
 * Cancelling and listing models pass through.
 */
export function refuseWhenOff(
  sender: Sender,
  descriptor: IntegrationDescriptor,
  isEnabled: (id: string) => boolean,
): Sender {
  if (descriptor.toggleable === false) return sender;
  const guarded: Sender = {
    id: sender.id,
    label: sender.label,
    available: async () => isEnabled(sender.id) && (await sender.available()),
    send: async (req) => (isEnabled(sender.id) ? sender.send(req) : failed(switchedOffMessage(descriptor.name))),
  };
  if (sender.cancel) guarded.cancel = sender.cancel.bind(sender);
  if (sender.unavailableReason) guarded.unavailableReason = sender.unavailableReason.bind(sender);
  if (sender.listModels) guarded.listModels = sender.listModels.bind(sender);
  return guarded;
}

/** The seven senders in registration order, each guarded by its switch. */
export function createAiSenders(deps: AiSenderDeps): Sender[] {
  const get = assistantSettingsGetters(deps.settings);
  const senders = [
    createCopySender(deps.clipboard),
    createClaudeCliSender(deps.invoke, get.claude),
    createClaudeTerminalSender(deps.invoke, get.claude),
    createAnthropicApiSender(deps.pageFetch, get.api),
    createGeminiSender(deps.httpFetch, get.gemini),
    createLmStudioSender(deps.httpFetch, get.lmstudio),
    createOllamaSender(deps.httpFetch, get.ollama),
  ];
  return senders.map((sender) => {
    const descriptor = integrationDescriptors.find((d) => d.id === sender.id)!;
    return refuseWhenOff(sender, descriptor, deps.isEnabled);
  });
}

/** Registers each sender followed by its descriptor, in the fixed target order. */
export function registerAiIntegrations(registry: ExtensionRegistry, deps: AiSenderDeps): void {
  for (const sender of createAiSenders(deps)) {
    registry.registerSender(sender);
    registry.registerIntegration(integrationDescriptors.find((d) => d.id === sender.id)!);
  }
}
