// How the subsystems that own `services` namespaces join the start-up. Each builder is called
// once, in the fixed order of the start-up, with what was built before it; a namespace
// without a builder stays a stand-in that says it is not available yet.
import type { ShellAdapters } from "../shell/adapters";
import type { HttpFetch, HttpResponseLike } from "../../ai";
import type { SettingsStorage } from "../stores/settingsStorage";
import type { BundleStore, ListStore, JsonFiles, RunFileRecord, RunsFileStore } from "../stores/files";
import type { IntegrationDescriptor, Sender } from "../../ai";
import type { Services } from "../stores/services";

/** The namespaces other subsystems build; the frame builds everything else. */
export type NeighbourNamespace =
  | "docs"
  | "project"
  | "connection"
  | "flow"
  | "composer"
  | "search"
  | "prompts"
  | "templates"
  | "queue"
  | "send"
  | "assist"
  | "designService";

/** The registry the senders are registered in: insertion-ordered, a repeated id replaces in place. */
export interface SenderRegistry {
  readonly senders: Map<string, Sender>;
  readonly integrations: Map<string, IntegrationDescriptor>;
  registerSender(sender: Sender): () => void;
  registerIntegration(descriptor: IntegrationDescriptor): () => void;
}

export interface WiringContext {
  adapters: ShellAdapters;
  /** The shared JSON file mechanics of `.vantrel`. */
  files: JsonFiles;
  /** The settings storage for the persisted stores of other subsystems. */
  settingsStorage: SettingsStorage;
  /** The host command channel (settings and secrets of the assistant settings). */
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  /** The shell's HTTP client. */
  httpFetch: HttpFetch;
  bundles: BundleStore;
  runs: RunsFileStore;
  promptsFile: ListStore;
  /** The `defaultStorageBase` of the storage settings at the moment of the call. */
  defaultStorageBase(): string | null;
  /** The open workspace's path, or the empty text. */
  workspacePath(): string;
  /** A registered sender by id (after registration). */
  sender(id: string): Sender | undefined;
  /** Whether an integration is switched on. */
  isEnabled(id: string): boolean;
  /** The namespaces built so far. */
  built: Partial<Services>;
}

type Builder<K extends NeighbourNamespace> = (ctx: WiringContext) => Services[K];

export type ServiceWiring = { [K in NeighbourNamespace]?: Builder<K> } & {
  /** Creates the stores the subsystem owns, at the start-up's first step. */
  createStores?(ctx: Pick<WiringContext, "settingsStorage" | "invoke">): void;
  /** The integration switches (`vantrel-plugins`); every integration is on without it. */
  isEnabled?(id: string): boolean;
  /** The registry the senders go into; a plain ordered one without it. */
  registry?(): SenderRegistry;
  /** Registers the senders, each followed by its descriptor. */
  registerSenders?(registry: SenderRegistry, ctx: WiringContext): void;
  /** Builds the text of a run record's response document. */
  responseDocument?(record: RunFileRecord): string;
  /**
   * Start-up work left until the window has painted once (loading large tables); the
   * workspace shell waits for it to settle.
   */
  afterFirstPaint?(): Promise<void>;
};

/** The order in which the namespaces are built (the senders come between templates and assist). */
export const BUILD_ORDER_BEFORE_SENDERS = ["docs", "project", "connection", "flow", "composer", "search", "prompts", "templates"] as const;
export const BUILD_ORDER_AFTER_SENDERS = ["assist", "queue", "send"] as const;

export function plainRegistry(): SenderRegistry {
  const senders = new Map<string, Sender>();
  const integrations = new Map<string, IntegrationDescriptor>();
  const add = <T extends { id: string }>(map: Map<string, T>, item: T) => {
    map.set(item.id, item);
    return () => void map.delete(item.id);
  };
  return {
    senders,
    integrations,
    registerSender: (sender) => add(senders, sender),
    registerIntegration: (descriptor) => add(integrations, descriptor),
  };
}

export type { HttpResponseLike };
