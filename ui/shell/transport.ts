// The one way from the page to the native host. The host's page script installs
// `window.__vantrelIpc` in the app's top frame only; frames never get it.

export interface VantrelIpc {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  readonly label: string;
  listen(channel: string, handler: (payload: unknown) => void): () => void;
  /** Reads files while the page waits: each one's text, or its error, in the paths' order. */
  readTextsNow?(paths: readonly string[]): Array<string | { error: string }>;
}

declare global {
  interface Window {
    __vantrelIpc?: VantrelIpc;
  }
}

function ipc(): VantrelIpc {
  const channel = typeof window === "undefined" ? undefined : window.__vantrelIpc;
  if (!channel) throw new Error("The Vantrel host is not available in this page.");
  return channel;
}

/** Calls a host command or plugin operation; rejects with the host's error text. */
export function invoke<T>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return ipc().invoke(name, args) as Promise<T>;
  } catch (err) {
    return Promise.reject(err instanceof Error ? err.message : String(err));
  }
}

/** The label of this page's window (`main` or `win-...`), or null outside the host. */
export function windowLabel(): string | null {
  return typeof window !== "undefined" && window.__vantrelIpc ? window.__vantrelIpc.label : null;
}

/** Subscribes to events the host pushes to this page (file-watch reports). */
export function listen(channel: string, handler: (payload: unknown) => void): () => void {
  return ipc().listen(channel, handler);
}

/** Whether this page's host reads files while the page waits. */
export function canReadTextsNow(): boolean {
  return typeof window !== "undefined" && typeof window.__vantrelIpc?.readTextsNow === "function";
}

/**
 * Reads the files while the page waits, for a text wanted at once that is not held in the page;
 * null when this host cannot. Throws the host's refusal.
 */
export function readTextsNow(paths: readonly string[]): Array<string | { error: string }> | null {
  if (!canReadTextsNow()) return null;
  return window.__vantrelIpc!.readTextsNow!(paths);
}
