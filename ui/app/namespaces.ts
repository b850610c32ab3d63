// The `services` namespaces that other subsystems own. Where an owner exports its type it is used
// as it is; the others are declared here by the members the frame and its neighbours rely on,
// until their owners export the full type.
import type { Doc, DocsService } from "../../documents";
import type { AssistService, ComposerService, IntegrationDescriptor, Sender } from "../../ai";
import type { Product } from "../../planning";

export type { AssistService, ComposerService, DocsService, IntegrationDescriptor, Sender };

type Async<T = unknown> = Promise<T>;
type Json = Record<string, unknown>;

/** Workspace storage folders of new projects and their moves. */
export interface ProjectStorage {
  createProject(options: { name: string; storagePath: string }): Async<{ workspace: { path: string; name: string } }>;
  moveStorage(from: string, toBase: string): Async<{ workspace: { path: string; name: string }; sourceRemoved: boolean }>;
}

/** Connected-folder sync. */
export interface FolderSyncEngine {
  chooseFolder(title?: string): Async<string | null>;
  findDocFolders(root: string): Async<Json[]>;
  importFolder(...args: never[]): Async;
  pullNew(...args: never[]): Async<number>;
  watchSource?(...args: never[]): Async<() => void | Promise<void>>;
  /** Turns a legacy `.vantrel/project.json` into a project folder of the product; null when nothing changed. */
  migrateProjectLink?(workspacePath: string, product: Product): Async<Product | null>;
}

/** The generated map document. */
export interface FlowDocGenerator {
  regenerate(workspacePath: string, docs: readonly Doc[], cards: readonly Json[]): Async<Doc | null>;
}

/** Full-text search over the documents. */
export interface SearchNamespace {
  reindex(docs: readonly Doc[]): void;
  query(query: string, docs: readonly Doc[]): Array<{ doc: Doc; score: number; snippet: string }>;
}

/** The workspace's prompt cards. */
export interface PromptsService {
  loadPrompts(workspacePath: string): Async<Json[]>;
  savePrompts(workspacePath: string, cards: readonly Json[]): Async<void>;
  buildPayload(instruction: string, docs: readonly Doc[], attachedFiles?: readonly unknown[]): { text: string; totalTokens: number };
}

/** The global prompt library and document templates. */
export interface TemplatesService {
  listPromptTemplates(): Async<Json[]>;
  listDocTemplates(): Async<Json[]>;
  listLibraryFiles(): Async<Json[]>;
  [member: string]: unknown;
}

/** Runs prompt cards one after another. */
export interface CardRunner {
  runCards(...args: never[]): Async;
}

/** One-shot send with accounting. */
export interface SendService {
  send(...args: never[]): Async;
  [member: string]: unknown;
}

/** Design pack files. */
export type { DesignPackService } from "../../designs";
