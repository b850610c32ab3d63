// The docs service's file port over node:fs, for tests on real temporary folders.
import { promises as fsp, watch as fsWatch } from "node:fs";
import type { DocsDirEntry, DocsFs, DocsWatcher } from "../ports";

export function nodeFs(): DocsFs {
  return {
    async readTextFile(path, options) {
      const text = await fsp.readFile(path, "utf8");
      return text.startsWith("\uFEFF") && !options?.keepMark ? text.slice(1) : text;
    },
    copyFile: (src, dest) => fsp.copyFile(src, dest),
    readBinaryFile: async (path) => new Uint8Array(await fsp.readFile(path)),
    writeTextFile: (path, text) => fsp.writeFile(path, text, "utf8"),
    async exists(path) {
      try {
        await fsp.lstat(path);
        return true;
      } catch {
        return false;
      }
    },
    async mkdir(path, options = {}) {
      await fsp.mkdir(path, { recursive: options.recursive ?? false });
    },
    async remove(path, options = {}) {
      const info = await fsp.lstat(path);
      if (info.isDirectory()) {
        if (options.recursive) await fsp.rm(path, { recursive: true });
        else await fsp.rmdir(path);
      } else {
        await fsp.unlink(path);
      }
    },
    rename: (from, to) => fsp.rename(from, to),
    async readDir(path) {
      const entries = await fsp.readdir(path, { withFileTypes: true });
      const out: DocsDirEntry[] = [];
      for (const entry of entries) {
        const child = path.replace(/\/+$/, "") + "/" + entry.name;
        if (entry.isSymbolicLink()) {
          const target = await fsp.stat(child).catch(() => null);
          out.push({ name: entry.name, path: child, isDirectory: target?.isDirectory() ?? false, isFile: target?.isFile() ?? false, isSymlink: true });
        } else {
          out.push({ name: entry.name, path: child, isDirectory: entry.isDirectory(), isFile: entry.isFile() });
        }
      }
      return out;
    },
  };
}

/** A recursive node watch that reports after `quietMs` without further changes. */
export function nodeWatcher(quietMs = 300): DocsWatcher {
  return {
    watch(path, callback) {
      const pending = new Set<string>();
      let timer: ReturnType<typeof setTimeout> | null = null;
      const watcher = fsWatch(path, { recursive: true }, (_kind, name) => {
        if (!name) return;
        pending.add(path.replace(/\/+$/, "") + "/" + String(name));
        if (timer !== null) clearTimeout(timer);
        timer = setTimeout(() => {
          timer = null;
          const paths = [...pending];
          pending.clear();
          callback({ paths });
        }, quietMs);
      });
      return () => {
        if (timer !== null) clearTimeout(timer);
        watcher.close();
      };
    },
  };
}
