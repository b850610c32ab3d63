// The ai folder's components and flows that the composition root draws inside its own pages,
// loaded with those pages (the contribution's `parts`) and never with the first window load.
export { ComposerPanel } from "./composer/ContextComposer";
export { ContextStatsPanel } from "./composer/ContextStatsPanel";
export { useComposerActions } from "./composer/useComposerController";
export { createSendFlow } from "./send/sendFlow";
export { SendView } from "./send/SendView";
export { TokenCounts } from "./tokens/useTokenCounts";
export { LibrarySettingsSection } from "./library/ui/LibrarySettingsSection";
export { PromptsView } from "./board/PromptsView";
export { PromptCardEditor } from "./cardEditor/PromptCardEditor";
