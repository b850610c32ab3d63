// The `services` namespaces that other subsystems own. Where an owner exports its type it is used
// as it is; the others are declared here by the members the frame and its neighbours rely on,
// until their owners export the full type.
import type { Doc, DocsService } from "../../documents";
import type { AssistService, ComposerService, IntegrationDescriptor, Sender } from "../../ai";
import type { Product } from "../../planning";

export type { AssistService, ComposerService, DocsService, IntegrationDescriptor, Sender };
export type { ProjectStorage } from "../../documents/storage/projectStorage";
export type { FolderSyncEngine } from "../../documents/sync/folderSyncEngine";
export type { TemplatesService } from "../../ai/library/templatesService";
export type { SendService } from "../../ai/send/sendService";

type Async<T = unknown> = Promise<T>;
type Json = Record<string, unknown>;

/** The generated map document. */
export interface FlowDocGenerator {
  regenerate(workspacePath: string, docs: readonly Doc[], cards: readonly Json[]): Async<Doc | null>;
}

/** Full-text search over the documents. */
export type { SearchService as SearchNamespace } from "../../documents";

/** The workspace's prompt cards. */
export interface PromptsService {
  loadPrompts(workspacePath: string): Async<Json[]>;
  savePrompts(workspacePath: string, cards: readonly Json[]): Async<void>;
  buildPayload(instruction: string, docs: readonly Doc[], attachedFiles?: readonly unknown[]): { text: string; totalTokens: number };
}

/** Runs prompt cards one after another. */
export interface CardRunner {
  runCards(...args: never[]): Async;
}


/** Design pack files. */
export type { DesignPackService } from "../../designs";
