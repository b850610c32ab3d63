import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { copyFile, mkdir } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DocsService } from "../service/docsService";
import { nodeFs } from "../service/testing/nodeFs";
import { createProjectStorage, planDocText, proposeStoragePath, storageSlug, type StorageDeps } from "./projectStorage";

let root: string;
beforeEach(() => {
  root = mkdtempSync(join(tmpdir(), "vantrel-storage-"));
});
afterEach(() => rmSync(root, { recursive: true, force: true }));

function storage(over: Partial<StorageDeps> = {}) {
  const fs = {
    ...nodeFs(),
    async copyFile(src: string, dest: string) {
      await mkdir(dirname(dest), { recursive: true });
      await copyFile(src, dest);
    },
  };
  return createProjectStorage({
    fs,
    docs: new DocsService({ fs }),
    paths: { documentsDir: async () => `${root}/Documents/`, homeDir: async () => `${root}/home` },
    configuredBase: () => null,
    ...over,
  });
}

describe("storage folder names", () => {
  it.each([
    ["  My App (beta)!  ", "my-app-beta"],
    ["???", "project"],
    ["a--b", "a-b"],
  ])("slug of %j is %j", (name, slug) => expect(storageSlug(name)).toBe(slug));

  it("joins the slug onto the base, or stands alone without one", () => {
    expect(proposeStoragePath("/b/", "X y")).toBe("/b/x-y");
    expect(proposeStoragePath("", "X")).toBe("x");
  });

  it.each([
    ["configured", () => " /cfg/ ", {}, "/cfg"],
    ["blank configured", () => "   ", {}, "ROOT/Documents/.vantrel"],
    ["no documents folder", () => null, { documentsDir: () => Promise.reject(new Error("no")) }, "ROOT/home/.vantrel"],
  ])("default base when %s", async (_case, configuredBase, paths, expected) => {
    const s = storage({
      configuredBase,
      paths: { documentsDir: async () => `${root}/Documents/`, homeDir: async () => `${root}/home`, ...paths },
    });
    expect(await s.defaultStorageBase()).toBe(expected.replace("ROOT", root));
  });
});

describe("createProject", () => {
  it("creates the folder with its plan, and leaves an existing plan alone", async () => {
    const s = storage();
    const { workspace } = await s.createProject({ name: " Atlas ", storagePath: `${root}/p/atlas/` });
    expect(workspace).toEqual({ path: `${root}/p/atlas`, name: "atlas" });
    expect(readFileSync(`${root}/p/atlas/plan.md`, "utf8")).toBe(planDocText("Atlas"));
    expect(planDocText("")).toContain("\n# Plan\n");
    writeFileSync(`${root}/p/atlas/plan.md`, "mine");
    await s.createProject({ name: "Atlas", storagePath: `${root}/p/atlas` });
    expect(readFileSync(`${root}/p/atlas/plan.md`, "utf8")).toBe("mine");
  });
});

/**
 * The host's rules over the node file system: nothing is reachable until granted, and a grant
 * refuses a missing folder unless it is asked to create it (as `allow_workspace` does).
 */
function scopedStorage(grantedAtStart: string[] = []) {
  const granted = [...grantedAtStart];
  const inScope = (path: string) => granted.some((g) => path === g || path.startsWith(g + "/"));
  const base = nodeFs();
  const guard =
    <A extends unknown[], R>(name: string, op: (path: string, ...rest: A) => Promise<R>) =>
    async (path: string, ...rest: A): Promise<R> => {
      if (!inScope(path)) throw new Error(`forbidden path: ${path} (${name})`);
      return op(path, ...rest);
    };
  const fs = {
    ...base,
    exists: guard("exists", base.exists),
    mkdir: guard("mkdir", base.mkdir),
    readDir: guard("readDir", base.readDir),
    readTextFile: guard("readTextFile", base.readTextFile),
    writeTextFile: guard("writeTextFile", base.writeTextFile),
    remove: guard("remove", base.remove),
    async copyFile(src: string, dest: string) {
      await mkdir(dirname(dest), { recursive: true });
      await copyFile(src, dest);
    },
    async grantAccess(path: string, options?: { create?: boolean }) {
      if (options?.create) mkdirSync(path, { recursive: true });
      if (!existsSync(path)) throw new Error(`No such file or directory: ${path}`);
      granted.push(path);
    },
  };
  return storage({ fs, docs: new DocsService({ fs }) });
}

describe("storage folders that do not exist yet", () => {
  it("a new project's folder is created by its grant, plan included", async () => {
    await scopedStorage().createProject({ name: "Nebula", storagePath: `${root}/Documents/.vantrel/nebula-project` });
    expect(readFileSync(`${root}/Documents/.vantrel/nebula-project/plan.md`, "utf8")).toBe(planDocText("Nebula"));
  });

  it("a move reaches a target that does not exist yet", async () => {
    mkdirSync(`${root}/old/ws/docs`, { recursive: true });
    writeFileSync(`${root}/old/ws/docs/a.md`, "A");
    const result = await scopedStorage([`${root}/old/ws`]).moveStorage(`${root}/old/ws`, `${root}/elsewhere`);
    expect(result.sourceRemoved).toBe(true);
    expect(readFileSync(`${root}/elsewhere/ws/docs/a.md`, "utf8")).toBe("A");
  });
});

describe("moveStorage", () => {
  function seed() {
    mkdirSync(`${root}/old/ws/.vantrel/history`, { recursive: true });
    mkdirSync(`${root}/old/ws/docs`, { recursive: true });
    writeFileSync(`${root}/old/ws/.vantrel/tasks.json`, "{}");
    writeFileSync(`${root}/old/ws/docs/a.md`, "A");
    mkdirSync(`${root}/new`, { recursive: true });
  }

  it("copies everything, dot folders included, then removes the source", async () => {
    seed();
    const result = await storage().moveStorage(`${root}/old/ws/`, `${root}/new`);
    expect(result).toEqual({ workspace: { path: `${root}/new/ws`, name: "ws" }, sourceRemoved: true });
    expect(readFileSync(`${root}/new/ws/.vantrel/tasks.json`, "utf8")).toBe("{}");
    expect(readFileSync(`${root}/new/ws/docs/a.md`, "utf8")).toBe("A");
    expect(existsSync(`${root}/old/ws`)).toBe(false);
  });

  it.each([
    ["its own parent", "old", "That’s the current storage location — nothing to move."],
    ["a sub-folder", "old/ws/docs", "Choose a folder outside the current storage folder."],
  ])("refuses %s before writing", async (_case, base, message) => {
    seed();
    await expect(storage().moveStorage(`${root}/old/ws`, `${root}/${base}`)).rejects.toThrow(message);
    expect(existsSync(`${root}/old/ws/docs/ws`)).toBe(false);
  });

  it("refuses a non-empty folder of the same name and reuses an empty one", async () => {
    seed();
    mkdirSync(`${root}/new/ws`);
    writeFileSync(`${root}/new/ws/x`, "x");
    await expect(storage().moveStorage(`${root}/old/ws`, `${root}/new`)).rejects.toThrow("A folder named “ws” already exists there.");
    rmSync(`${root}/new/ws/x`);
    expect((await storage().moveStorage(`${root}/old/ws`, `${root}/new`)).sourceRemoved).toBe(true);
  });

  it("fails without a copy operation, and keeps the source when a linked folder stops the copy", async () => {
    seed();
    const { copyFile: _drop, ...noCopy } = nodeFs() as ReturnType<typeof nodeFs> & { copyFile?: unknown };
    await expect(storage({ fs: noCopy }).moveStorage(`${root}/old/ws`, `${root}/new`)).rejects.toThrow(
      "Moving files isn’t supported in this environment.",
    );
    symlinkSync(`${root}/old/ws`, `${root}/old/ws/docs/loop`);
    await expect(storage().moveStorage(`${root}/old/ws`, `${root}/new`)).rejects.toThrow(/linked folder/);
    expect(readFileSync(`${root}/old/ws/docs/a.md`, "utf8")).toBe("A");
  });
});
