// Typed wrappers over the host's 21 commands and the shell's plugin operations. This is the
// only module besides the transport that names them; the UI's adapters sit on it.
import { invoke, listen, readTextsNow } from "./transport";

// ---- Records the host answers with -------------------------------------------------------

export interface GitStatusEntry {
  relpath: string;
  staged: boolean;
  code: string;
  additions: number;
  deletions: number;
}

export interface GitLogEntry {
  hash: string;
  message: string;
  author: string;
  timestamp: number;
}

export interface CliResult {
  stdout: string;
  stderr: string;
  code: number | null;
}

// ---- The 21 host commands ----------------------------------------------------------------

export const host = {
  allowWorkspace: (path: string, create = false) => invoke<null>("allow_workspace", create ? { path, create } : { path }),
  copyFile: (src: string, dest: string) => invoke<null>("copy_file", { src, dest }),
  readBinaryFile: async (path: string) => Uint8Array.from(await invoke<number[]>("read_binary_file", { path })),
  gitIsRepo: (workspacePath: string) => invoke<boolean>("git_is_repo", { workspacePath }),
  gitLogFile: (workspacePath: string, file: string | null, limit: number) =>
    invoke<GitLogEntry[]>("git_log_file", { workspacePath, file, limit }),
  gitFileAt: (workspacePath: string, hash: string, relpath: string) =>
    invoke<string | null>("git_file_at", { workspacePath, hash, relpath }),
  gitBranch: (workspacePath: string) => invoke<string | null>("git_branch", { workspacePath }),
  gitStatus: (workspacePath: string) => invoke<GitStatusEntry[]>("git_status", { workspacePath }),
  gitCommit: (workspacePath: string, files: string[], message: string) =>
    invoke<string>("git_commit", { workspacePath, files, message }),
  whichCli: (program: string) => invoke<string | null>("which_cli", { program }),
  runCli: (a: { workspacePath: string; program: string; args: string[]; input: string; runId: string }) =>
    invoke<CliResult>("run_cli", a),
  cancelCli: (runId: string) => invoke<null>("cancel_cli", { runId }),
  openInTerminal: (a: { workspacePath: string; program: string; args: string[]; prompt: string }) =>
    invoke<null>("open_in_terminal", a),
  openNewWindow: (path: string | null) => invoke<null>("open_new_window", { path }),
  readSettings: () => invoke<string | null>("read_settings", {}),
  writeSettings: (contents: string) => invoke<null>("write_settings", { contents }),
  readTemplates: () => invoke<string | null>("read_templates", {}),
  writeTemplates: (contents: string) => invoke<null>("write_templates", { contents }),
  readSecret: (key: string) => invoke<string | null>("read_secret", { key }),
  writeSecret: (key: string, value: string) => invoke<null>("write_secret", { key, value }),
  openExternal: (url: string) => invoke<null>("open_external", { url }),
};

// ---- Plugin operations (each passes the access table, then the plugin's own scope) ------------

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export interface TreeEntry extends DirEntry {
  entries?: TreeEntry[];
  error?: string;
}

export interface WatchEvent {
  /** Absolute paths that changed during the quiet period, each once. */
  paths: string[];
}

export const fs = {
  readTextFile: (path: string) => invoke<string>("plugin:fs|read_text_file", { path }),
  /** Many files in one round trip: each one's text, or its error, in the paths' order. */
  readTextFiles: (paths: string[]) => invoke<Array<string | { error: string }>>("plugin:fs|read_text_file", { paths }),
  /** `readTextFiles` while the page waits; null when the host cannot read that way. */
  readTextFilesNow: (paths: readonly string[]) => readTextsNow(paths),
  /** All lines of a text file, without their line endings. */
  readTextFileLines: (path: string) => invoke<string[]>("plugin:fs|read_text_file_lines", { path }),
  writeTextFile: (path: string, contents: string) => invoke<null>("plugin:fs|write_text_file", { path, contents }),
  exists: (path: string) => invoke<boolean>("plugin:fs|exists", { path }),
  mkdir: (path: string, options: { recursive?: boolean } = {}) =>
    invoke<null>("plugin:fs|mkdir", { path, recursive: options.recursive ?? false }),
  remove: (path: string, options: { recursive?: boolean } = {}) =>
    invoke<null>("plugin:fs|remove", { path, recursive: options.recursive ?? false }),
  readDir: (path: string) => invoke<DirEntry[]>("plugin:fs|read_dir", { path }),
  /**
   * `readDir` of a folder and of every folder below it in one round trip: each entered folder's
   * entry holds its own `entries`, or the `error` that kept it from being listed. Links are never
   * entered, nor folders named in `skip`, nor, with `skipHidden`, any whose name starts with a dot.
   */
  readTree: (path: string, skip: { names: readonly string[]; hidden: boolean }) =>
    invoke<TreeEntry[]>("plugin:fs|read_dir", { path, recursive: true, skip: skip.names, skipHidden: skip.hidden }),
  /**
   * Watches paths (recursively when asked); `onEvent` gets the changed paths after `delayMs` of
   * quiet. Resolves to a function that ends the watch.
   */
  async watch(
    paths: string[],
    options: { recursive?: boolean; delayMs?: number },
    onEvent: (event: WatchEvent) => void,
  ): Promise<() => Promise<void>> {
    const id = await invoke<number>("plugin:fs|watch", {
      paths,
      recursive: options.recursive ?? false,
      delayMs: options.delayMs ?? 0,
    });
    const stop = listen(`fs-watch:${id}`, (payload) => onEvent(payload as WatchEvent));
    return async () => {
      stop();
      await invoke<null>("plugin:fs|unwatch", { id });
    };
  },
};

export const dialog = {
  /** A folder the user picks (its direct entries become readable), or null when cancelled. */
  pickFolder: (title?: string) =>
    invoke<string | null>("plugin:dialog|open", { directory: true, multiple: false, recursive: false, title }),
  /** Files the user picks (each becomes readable); empty when cancelled. */
  pickFiles: async (options: { title?: string; multiple?: boolean; extensions?: string[] } = {}) => {
    const r = await invoke<string[] | string | null>("plugin:dialog|open", {
      directory: false,
      multiple: options.multiple ?? true,
      title: options.title,
      extensions: options.extensions ?? [],
    });
    return r === null ? [] : Array.isArray(r) ? r : [r];
  },
  message: (message: string, title?: string) => invoke<null>("plugin:dialog|message", { message, title }),
};

export const clipboard = {
  writeText: (text: string) => invoke<null>("plugin:clipboard-manager|write_text", { text }),
};

export interface HttpResponse {
  status: number;
  statusText: string;
  ok: boolean;
  url: string;
  headers: [string, string][];
  text(): Promise<string>;
  json(): Promise<unknown>;
}

/**
 * A request through the host's HTTP client, within its URL scope (loopback servers and the
 * second model provider). Aborting the signal cancels the request.
 */
export async function httpFetch(
  url: string,
  init: { method?: string; headers?: Record<string, string>; body?: string; signal?: AbortSignal } = {},
): Promise<HttpResponse> {
  if (init.signal?.aborted) throw new DOMException("The request was aborted.", "AbortError");
  const rid = await invoke<number>("plugin:http|fetch", {
    method: init.method ?? "GET",
    url,
    headers: Object.entries(init.headers ?? {}),
    body: init.body ?? null,
  });
  const onAbort = () => void invoke("plugin:http|fetch_cancel", { rid }).catch(() => undefined);
  init.signal?.addEventListener("abort", onAbort, { once: true });
  try {
    const head = await invoke<{ status: number; statusText: string; url: string; headers: [string, string][]; rid: number }>(
      "plugin:http|fetch_send",
      { rid },
    );
    if (init.signal?.aborted) throw new DOMException("The request was aborted.", "AbortError");
    let body: Promise<string> | null = null;
    const readBody = () => (body ??= invoke<string>("plugin:http|fetch_read_body", { rid: head.rid }));
    return {
      status: head.status,
      statusText: head.statusText,
      ok: head.status >= 200 && head.status < 300,
      url: head.url,
      headers: head.headers,
      text: readBody,
      json: async () => JSON.parse(await readBody()) as unknown,
    };
  } catch (err) {
    if (init.signal?.aborted) throw new DOMException("The request was aborted.", "AbortError");
    throw err;
  } finally {
    init.signal?.removeEventListener("abort", onAbort);
  }
}

export const paths = {
  documentDir: () => invoke<string>("plugin:path|resolve_directory", { directory: "Document" }),
  homeDir: () => invoke<string>("plugin:path|resolve_directory", { directory: "Home" }),
};

/** The event by which a page tells the host its theme; the host draws its menu bars to match. */
export const WINDOW_THEME_EVENT = "vantrel://window-theme";

export const appWindow = {
  title: () => invoke<string>("plugin:window|title", {}),
  setTitle: (title: string) => invoke<null>("plugin:window|set_title", { title }),
  /** Asks for the desktop's dark or light window chrome (menu bar) to go with the page. */
  setDarkChrome: (dark: boolean) => invoke<null>("plugin:event|emit", { event: WINDOW_THEME_EVENT, payload: { dark } }),
};

export const appInfo = {
  name: () => invoke<string>("plugin:app|name", {}),
  version: () => invoke<string>("plugin:app|version", {}),
};
