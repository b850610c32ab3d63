// The small interfaces the AI core needs from the frame. The app root hands in the
// real host channel, the shell's HTTP client, the settings-backed storage and the
// toast; tests hand in fakes. Nothing here imports the frame itself.

import type { StateStorage } from "zustand/middleware";

/** Calls a named host command with its JSON arguments; rejects with the host's error text. */
export type HostInvoke = (name: string, args: Record<string, unknown>) => Promise<unknown>;

export interface HttpRequestInit {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  signal?: AbortSignal;
}

export interface HttpResponseLike {
  status: number;
  statusText: string;
  ok: boolean;
  text(): Promise<string>;
  json(): Promise<unknown>;
}

/** A fetch-shaped request function: the shell's HTTP client plugin, or the page's own fetch. */
export type HttpFetch = (url: string, init: HttpRequestInit) => Promise<HttpResponseLike>;

/** Shows one transient message; a later call replaces an earlier one. */
export type ToastFn = (message: string, icon?: string) => void;

/** The key/value storage that persisted preference stores write their envelopes to. */
export type PreferenceStorage = StateStorage;

export interface ClipboardPort {
  writeText(text: string): Promise<void>;
}

/** The document fields the context rules read; any richer document record fits. */
export interface ContextDoc {
  relpath: string;
  type: string;
  raw: string;
}

export interface Snapshot {
  timestamp: number;
  content: string;
  summary?: string;
}

export interface SnapshotPort {
  /** Saved versions of one document, newest first; an empty list when it has none. */
  list(workspacePath: string, relpath: string): Promise<Snapshot[]>;
}

/** One saved composer selection. */
export interface ContextBundle {
  name: string;
  filePaths: string[];
}

export interface BundlePort {
  list(workspacePath: string): Promise<ContextBundle[]>;
  saveAll(workspacePath: string, bundles: ContextBundle[]): Promise<void>;
}
