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

export { createTokenCounter, loadTokenEncoder, loadTokenEncoderWhenIdle, tokenEncoderReady, type TokenCounter } from "./tokens/tokenCounter";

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
export { composerReferencePorts, useComposerStore } from "./composer/composerStore";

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

export {
  fillPromptVariables,
  movePromptCard,
  nextPromptOrder,
  permissionModeAllowsEdits,
  promptKinds,
  promptsForProduct,
  promptsInStage,
  promptStageLabels,
  promptStages,
  promptVariables,
  sortPromptCards,
  type AttachedFile,
  type PromptCard,
  type PromptKind,
  type PromptStage,
} from "./prompts/cards";
export { buildPromptPayload, type PromptPayload } from "./prompts/payload";
export { createPromptCardStore, type PromptCardState, type PromptCardStore } from "./prompts/promptCardStore";
export {
  createPromptsService,
  type PromptsFilePort,
  type PromptsService,
  type PromptsServiceDeps,
} from "./prompts/promptsService";
export {
  createQueueService,
  type CardRunner,
  type CardStart,
  type QueueServiceDeps,
  type RunCardsOptions,
} from "./prompts/cardRunner";

export {
  cliTargets,
  formatRunDuration,
  modelTargets,
  responseDocumentOf,
  type NoteScope,
  type PlanningLinks,
  type RunModelSettings,
  type RunRecord,
  type UnsavedRunRecord,
} from "./runs/runRecords";
export { createRunRecordStore, type RunRecordState, type RunRecordStore } from "./runs/runRecordStore";
export {
  createRunJobStore,
  isRunningJob,
  jobElapsed,
  jobStepLabel,
  type RunJob,
  type RunJobState,
  type RunJobStatus,
  type RunJobStore,
} from "./runs/runJobStore";
export { createStopJob, createUseRunPromptCards, createUseSaveRunResult } from "./runs/hooks";
export { NO_PROJECT_FOLDER_MESSAGE, type RunHookDeps } from "./runs/runPromptCards";
export type { SaveRunResult, SaveRunResultArgs, SaveRunResultDeps } from "./runs/saveRunResult";
export { saveResponseAsDoc, type SaveResponseAsDocDeps } from "./runs/saveResponseAsDoc";
export { TimelineView, type TimelineViewProps } from "./runs/TimelineView";

// The namespaces this folder adds to `services`.
export type * from "./services";

export { usePromptCardStore, useRunJobStore, useRunRecordStore } from "./stores";
export { aiContribution } from "./contribution";

// What the composition root builds the window's AI services from.
export { referencePromptTemplates } from "./library/promptLibrary";
export { createTemplatesFileStore } from "./library/templatesFile";
export { createTemplatesService } from "./library/templatesService";
export { createSendService } from "./send/sendService";
export type { PromptsPorts, PromptsViewProps } from "./board/PromptsView";
export type { PromptCardEditorDeps } from "./cardEditor/deps";
export type { PromptCardEditorProps } from "./cardEditor/PromptCardEditor";
