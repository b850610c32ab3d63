// File ports over the real file system of a temporary folder, for the tests. Test-only.
import { copyFile, lstat, mkdir, readFile, readdir, rm, stat, writeFile } from "node:fs/promises";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { DesignFilePorts } from "../service/ports";

export function tempFolder(prefix = "vantrel-designs-"): string {
  return mkdtempSync(join(tmpdir(), prefix));
}

export function nodeFsPorts(): DesignFilePorts & { copies: string[] } {
  const copies: string[] = [];
  return {
    copies,
    async readDir(path) {
      const entries = await readdir(path, { withFileTypes: true });
      return Promise.all(
        entries.map(async (e) => {
          const full = `${path.replace(/[/\\]+$/, "")}/${e.name}`;
          const link = e.isSymbolicLink();
          const isDirectory = link ? (await stat(full)).isDirectory() : e.isDirectory();
          return { path: full, name: e.name, isDirectory, isSymlink: link };
        }),
      );
    },
    async mkdir(path, options) {
      await mkdir(path, options);
    },
    async copyFile(src, dest) {
      copies.push(dest);
      await copyFile(src, dest);
    },
    readBinaryFile: async (path) => new Uint8Array(await readFile(path)),
    readTextFile: (path) => readFile(path, "utf8"),
    writeTextFile: (path, text) => writeFile(path, text, "utf8"),
    exists: (path) =>
      lstat(path).then(
        () => true,
        () => false,
      ),
    async remove(path, options) {
      await rm(path, { recursive: options.recursive });
    },
  };
}
