// What the card editor needs from its window: the stores it reads and writes and the services it
// calls, and the documents' assist menu and modal it draws. The window builds one set; tests give
// small fakes.
import type { ComponentType } from "react";
import type { AssistAction, AssistModalProps, Doc, DocsStoreApi } from "../../documents";
import type { TemplateListStore } from "../../ui/stores/loadedData";
import type { AssistRequest } from "../assist/assistService";
import type { IntegrationSwitchStore } from "../integrations/switchStore";
import type { AttachedFile } from "../prompts/cards";
import type { PromptCardStore } from "../prompts/promptCardStore";
import type { PromptPayload } from "../prompts/payload";
import type { AssistantSettingsStore } from "../settings/assistantSettings";

export interface PromptCardEditorDeps {
  cards: PromptCardStore;
  docs: DocsStoreApi;
  templates: TemplateListStore;
  /** Read for the `defaultTarget` of a new card. */
  assistantSettings: Pick<AssistantSettingsStore, "getState">;
  switches: IntegrationSwitchStore;
  senders: ReadonlyArray<{ id: string; label: string }>;
  /** The active product of the open workspace, or null. */
  activeProductId(): string | null;
  buildPayload(instruction: string, docs: readonly Doc[], attachedFiles?: readonly AttachedFile[]): PromptPayload;
  /** The writing assist's one call (the local model). */
  assist(request: AssistRequest): Promise<string>;
  copy(text: string): Promise<void>;
  /** The open workspace's path, or null; where "Save as doc" writes. */
  workspacePath(): string | null;
  createFolder(workspacePath: string, relpath: string): Promise<void>;
  createDoc(workspacePath: string, relpath: string, text: string): Promise<Doc>;
  newId?(): string;
  /** The documents' assist menu and modal, drawn for "Generate" and the instruction's assist. */
  AssistMenu: ComponentType<{ onPick(action: AssistAction): void; label?: string; actions?: ReadonlyArray<{ id: AssistAction; label: string }> }>;
  AssistModal: ComponentType<AssistModalProps>;
}
