// The AI core's public surface. Other folders import from here only.

export type {
  BundlePort,
  ClipboardPort,
  ContextBundle,
  ContextDoc,
  HostInvoke,
  HttpFetch,
  HttpRequestInit,
  HttpResponseLike,
  PreferenceStorage,
  Snapshot,
  SnapshotPort,
  ToastFn,
} from "./ports";

export { createTokenCounter, loadTokenEncoder, tokenEncoderReady, type TokenCounter } from "./tokens/tokenCounter";

export {
  assembleContext,
  contextBudget,
  contextFraction,
  sectionText,
  type AssembledContext,
  type ContextSection,
} from "./context/assemble";
export { computeStats, type ComposerStats, type DocOverlap, type DocShare, type TypeShare } from "./context/stats";
export {
  readabilityFlags,
  DENSE_TOKENS_PER_WORD,
  LONG_SECTION_P90_WORDS,
  type DocReadability,
  type ReadabilityFlags,
} from "./context/readability";
export type { ContextDelta } from "./context/delta";
export { createComposerService, type ComposerService, type ComposerServiceDeps } from "./context/composerService";

export {
  fit,
  formatCostUsd,
  formatLatencyMs,
  formatTokens,
  modelCostUsd,
  modelSpecFor,
  type ContextFit,
  type ModelSpec,
} from "./models/modelTable";

export type { Sender, SenderRequest, SenderResult, SenderUsage } from "./senders/types";
export {
  modelOverrideChoices,
  nonInteractivePermissionMode,
  permissionModes,
  type PermissionMode,
} from "./senders/assistantArgs";
export { createCopySender } from "./senders/copy";
export { createClaudeCliSender, createClaudeTerminalSender, type ClaudeSettings } from "./senders/claude";
export {
  createAnthropicApiSender,
  createGeminiSender,
  type AnthropicApiSettings,
  type GeminiSettings,
} from "./senders/providerApis";
export {
  createLmStudioSender,
  createOllamaSender,
  localServerBaseUrl,
  type LocalServerSettings,
} from "./senders/localServer";

export {
  assistantSettingsDefaults,
  assistantSettingsGetters,
  createAssistantSettingsStore,
  promptGroupingChoices,
  reconcileApiKeys,
  ASSISTANT_SETTINGS_NAME,
  type AssistantSettingsFields,
  type AssistantSettingsState,
  type AssistantSettingsStore,
} from "./settings/assistantSettings";
export { readSecret, writeSecret } from "./settings/secrets";

export {
  groupIntegrations,
  integrationDescriptors,
  integrationGroups,
  type IntegrationDescriptor,
  type IntegrationGroup,
} from "./integrations/descriptors";
export { ExtensionRegistry, type DocTypeEntry, type TemplateEntry } from "./integrations/registry";
export {
  createIntegrationSwitchStore,
  INTEGRATION_SWITCHES_NAME,
  type IntegrationSwitchState,
  type IntegrationSwitchStore,
} from "./integrations/switchStore";
export { createAiSenders, registerAiIntegrations, type AiSenderDeps } from "./integrations/setup";
export { useModelConnection, type ConnectionStatus, type ModelConnection } from "./integrations/useModelConnection";
export { LocalServerForm, type LocalServerFormProps } from "./integrations/LocalServerForm";
export { AiIntegrationsSettings, type AiIntegrationsSettingsProps } from "./integrations/AiIntegrationsSettings";

export {
  assistActionLabels,
  assistActions,
  assistInstruction,
  buildAssistPrompt,
  createAssistService,
  stripCodeFence,
  type AssistAction,
  type AssistRequest,
  type AssistService,
  type AssistServiceDeps,
} from "./assist/assistService";
