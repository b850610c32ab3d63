// A stand-in for the native host in tests: the command channel of one or more windows over real
// temporary folders, with the file scope enforced the way the host does (a call outside the
// granted folders fails), so a missing grant fails the test. Settings live in memory. Test-only.
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve, sep } from "node:path";
import type { VantrelIpc } from "../transport";

export interface FakeHostState {
  /** The folder all test files live under. */
  root: string;
  settings: string | null;
  /** Fails the next `write_settings` calls with this text while set. */
  settingsWriteError: string | null;
  /** Every `write_settings` text, in order. */
  settingsWrites: string[];
  /** Folders granted with their sub-folders. */
  recursive: Set<string>;
  /** Folders granted without their sub-folders, and single files. */
  shallow: Set<string>;
  files: Set<string>;
  /** Answers for the next open dialogs, first in first out. */
  dialogAnswers: unknown[];
  clipboard: string[];
  titles: Map<string, string>;
  opened: Array<{ name: string; args: Record<string, unknown> }>;
  calls: Array<{ label: string; name: string; args: Record<string, unknown> }>;
}

export interface FakeHost {
  state: FakeHostState;
  /** A command channel for one window. */
  window(label?: string): VantrelIpc;
  /** Installs a window's channel as `window.__vantrelIpc` (the test's global window). */
  install(label?: string): VantrelIpc;
  /** A new empty folder under the root (not granted). */
  folder(name: string): string;
  grant(path: string): void;
  dispose(): void;
}

function inside(child: string, parent: string): boolean {
  return child === parent || child.startsWith(parent.endsWith(sep) ? parent : parent + sep);
}

export function createFakeHost(): FakeHost {
  const state: FakeHostState = {
    root: mkdtempSync(join(tmpdir(), "vantrel-ui-")),
    settings: null,
    settingsWriteError: null,
    settingsWrites: [],
    recursive: new Set(),
    shallow: new Set(),
    files: new Set(),
    dialogAnswers: [],
    clipboard: [],
    titles: new Map(),
    opened: [],
    calls: [],
  };

  function inScope(raw: unknown): string {
    if (typeof raw !== "string" || raw === "") throw "path is required";
    const path = resolve(raw);
    for (const folder of state.recursive) if (inside(path, folder)) return path;
    for (const folder of state.shallow) if (path === folder || dirname(path) === folder) return path;
    if (state.files.has(path)) return path;
    throw `forbidden path: ${raw}, maybe it is not allowed on the scope for allow-... permission`;
  }

  const grant = (path: string) => {
    const p = resolve(path);
    state.recursive.add(p);
    state.recursive.add(join(p, ".vantrel"));
  };

  const os = (fn: () => unknown) => {
    try {
      return fn();
    } catch (err) {
      throw err instanceof Error ? err.message : String(err);
    }
  };

  async function handle(label: string, name: string, args: Record<string, unknown>): Promise<unknown> {
    state.calls.push({ label, name, args });
    switch (name) {
      case "allow_workspace":
        if (typeof args.path !== "string") throw "invalid args `path` for command `allow_workspace`";
        grant(args.path);
        return null;
      case "copy_file": {
        const src = inScope(args.src);
        const dest = inScope(args.dest);
        return os(() => {
          mkdirSync(dirname(dest), { recursive: true });
          copyFileSync(src, dest);
          return null;
        });
      }
      case "read_binary_file":
        return os(() => [...readFileSync(inScope(args.path))]);
      case "read_settings":
        return state.settings;
      case "write_settings":
        if (typeof args.contents !== "string") throw "invalid args `contents` for command `write_settings`";
        if (state.settingsWriteError) throw state.settingsWriteError;
        state.settingsWrites.push(args.contents);
        state.settings = args.contents;
        return null;
      case "open_new_window":
      case "open_external":
        state.opened.push({ name, args });
        return null;
      case "git_is_repo":
        return false;
      case "git_log_file":
      case "git_status":
        return [];
      case "git_branch":
      case "git_file_at":
        return null;
      case "plugin:fs|read_text_file":
        if (Array.isArray(args.paths)) {
          // Each path is answered on its own: its text, or its error in its place.
          return args.paths.map((path: unknown) => {
            try {
              return os(() => readFileSync(inScope(path), "utf8"));
            } catch (error) {
              return { error: String(error) };
            }
          });
        }
        return os(() => readFileSync(inScope(args.path), "utf8"));
      case "plugin:fs|write_text_file": {
        const path = inScope(args.path);
        return os(() => {
          if (!existsSync(dirname(path))) throw new Error(`No such file or directory: ${dirname(path)}`);
          writeFileSync(path, String(args.contents));
          return null;
        });
      }
      case "plugin:fs|exists": {
        const path = inScope(args.path);
        return existsSync(path);
      }
      case "plugin:fs|mkdir": {
        const path = inScope(args.path);
        return os(() => {
          mkdirSync(path, { recursive: args.recursive === true });
          return null;
        });
      }
      case "plugin:fs|remove": {
        const path = inScope(args.path);
        return os(() => {
          if (statSync(path).isDirectory() && args.recursive !== true) rmdirSync(path);
          else rmSync(path, { recursive: args.recursive === true });
          return null;
        });
      }
      case "plugin:fs|read_dir": {
        const path = inScope(args.path);
        type Entry = { name: string; isDirectory: boolean; isFile: boolean; isSymlink: boolean; entries?: Entry[]; error?: string };
        const list = (folder: string): Entry[] =>
          readdirSync(folder, { withFileTypes: true }).map((e) => ({
            name: e.name,
            isDirectory: e.isDirectory(),
            isFile: e.isFile(),
            isSymlink: e.isSymbolicLink(),
          }));
        if (args.recursive !== true) return os(() => list(path));
        // The tree read: every folder it enters holds its own listing, or why it has none.
        const skip = (args.skip as string[] | undefined) ?? [];
        const fill = (folder: string, entries: Entry[]): Entry[] => {
          for (const entry of entries) {
            if (!entry.isDirectory || skip.includes(entry.name) || (args.skipHidden === true && entry.name.startsWith("."))) continue;
            const below = join(folder, entry.name);
            try {
              entry.entries = fill(below, list(inScope(below)));
            } catch (error) {
              entry.error = error instanceof Error ? error.message : String(error);
            }
          }
          return entries;
        };
        return os(() => fill(path, list(path)));
      }
      case "plugin:fs|watch":
        for (const p of (args.paths as string[]) ?? []) inScope(p);
        return 1;
      case "plugin:fs|unwatch":
        return null;
      case "plugin:dialog|open": {
        const answer = state.dialogAnswers.length ? state.dialogAnswers.shift() : null;
        for (const picked of Array.isArray(answer) ? answer : answer === null ? [] : [answer]) {
          const p = resolve(String(picked));
          if (args.directory) state.shallow.add(p);
          else state.files.add(p);
        }
        return answer;
      }
      case "plugin:clipboard-manager|write_text":
        state.clipboard.push(String(args.text));
        return null;
      case "plugin:path|resolve_directory":
        return join(state.root, args.directory === "Home" ? "home" : "Documents");
      case "plugin:window|set_title":
        state.titles.set(label, String(args.title));
        return null;
      case "plugin:window|title":
        return state.titles.get(label) ?? "Vantrel";
      default:
        throw `command ${name} not found`;
    }
  }

  const host: FakeHost = {
    state,
    window(label = "main") {
      return {
        label,
        invoke: (name, args) => handle(label, name, args ?? {}),
        listen: () => () => undefined,
      };
    },
    install(label = "main") {
      const ipc = host.window(label);
      (globalThis as { window?: unknown }).window ??= globalThis;
      (globalThis as unknown as { window: Window }).window.__vantrelIpc = ipc;
      return ipc;
    },
    folder(name) {
      const path = join(state.root, name);
      mkdirSync(path, { recursive: true });
      return path;
    },
    grant,
    dispose() {
      rmSync(state.root, { recursive: true, force: true });
    },
  };
  return host;
}
