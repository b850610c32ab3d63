// The one `services` object of a window and the context that hands it to every view.
import { createContext, useContext, type ReactNode } from "react";
import type { WorkspaceRef } from "../shell/workspaceNames";
import type { AttachmentStore } from "./files/attachmentFiles";
import type { BundleStore } from "./files/listFiles";
import type { JsonFiles } from "./files/jsonFile";
import type { GlobalSettingsStore } from "./files/productFiles";
import type { RunsFileStore } from "./files/runFiles";
import type { LoadGate } from "./loadGate";

/**
 * What a view of this window can reach. The frame declares the members it builds itself; each
 * subsystem adds the namespaces it owns to this interface from its own folder.
 */
export interface Services {
  openWorkspace(): Promise<WorkspaceRef | null>;
  pickDirectory(title: string): Promise<string | null>;
  /** Present only when the pickers can pick files. */
  pickFiles?(options: { title?: string; multiple?: boolean }): Promise<string[]>;
  openNewWindow(path?: string): Promise<void>;
  /** Started and not awaited; a refused link is silently not opened. */
  openExternal(url: string): void;
  responses: RunsFileStore;
  attachments: AttachmentStore;
  /** The composer's saved bundles; present where the window follows them. */
  bundles?: Pick<BundleStore, "follow">;
  globalSettings: GlobalSettingsStore;
  /** Holds whole-file writes while the workspace load reads those files. */
  loadGate?: LoadGate;
  /** The `.vantrel` files of this window: outside changes, stale copies, a workspace gone. */
  files?: WorkspaceFiles;
}

export type { ListStore } from "./files/listFiles";
export type { ProductStore } from "./files/productFiles";

export type WorkspaceFiles = Pick<JsonFiles, "reported" | "clearStaleCopies" | "reopened" | "checkRoot">;

const standIns = new WeakSet<object>();

/**
 * Stands in for a namespace whose owner has not been wired: any member used fails with a clear
 * message instead of acting as if it had worked.
 */
export function unavailableNamespace<T>(name: string): T {
  const fail = () => {
    throw new Error(`The ${name} service is not available yet.`);
  };
  const proxy = new Proxy(
    {},
    {
      // "then" stays undefined so that awaiting the namespace itself does not fail.
      get: (_target, member) => (member === "then" || typeof member === "symbol" ? undefined : fail),
    },
  );
  standIns.add(proxy);
  return proxy as T;
}

/** True for a namespace that is only the stand-in. */
export function isUnavailable(value: unknown): boolean {
  return typeof value === "object" && value !== null && standIns.has(value);
}

const ServicesContext = createContext<Services | null>(null);

export function ServicesProvider({ services, children }: { services: Services; children?: ReactNode }) {
  return <ServicesContext.Provider value={services}>{children}</ServicesContext.Provider>;
}

export function useServices(): Services {
  const services = useContext(ServicesContext);
  if (!services) throw new Error("useServices must be used within a ServicesProvider");
  return services;
}
