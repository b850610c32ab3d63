import { existsSync, mkdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { zipSync, type Zippable } from "fflate";
import { beforeEach, describe, expect, it } from "vitest";
import type { Services } from "../../ui/stores/services";
import type { FsAdapter } from "../../ui/shell/adapters";
import { designPackFolder } from "../model/records";
import { nodeFsPorts, tempFolder } from "../testing/nodeFsPorts";
import { createDesignService } from "./designService";
import { MAX_ZIP_EXPANDED_BYTES } from "./importPack";
import type { DesignFilePorts } from "./ports";

function put(root: string, files: Record<string, string | Uint8Array>) {
  for (const [name, body] of Object.entries(files)) {
    const path = join(root, name);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, body);
  }
}

const BOM = "\ufeff";
let ws: string;
let fs: ReturnType<typeof nodeFsPorts>;
let ids: number;
const service = () => createDesignService({ fs, newId: () => `id-${++ids}` });
const packFile = (name: string) => readFileSync(join(designPackFolder(ws, "p1"), name), "utf8");

beforeEach(() => {
  ws = tempFolder();
  fs = nodeFsPorts();
  ids = 0;
});

describe("folder import", () => {
  it("copies every importable file at any depth byte for byte, hidden and dependency folders too", async () => {
    const src = tempFolder("vantrel-src-");
    put(src, {
      "index.html": `${BOM}<h1>x</h1>`,
      "css/site.css": "body{}",
      ".git/hooks/x.js": "1",
      "node_modules/lib/package.json": "{}",
      "notes.md": "# not kept",
      "img/logo.png": new Uint8Array([1, 2]),
    });
    symlinkSync(src, join(src, "loop"));
    const granted: string[] = [];
    const ports: DesignFilePorts = { ...fs, grantAccess: async (p) => void granted.push(p) };
    const files = await createDesignService({ fs: ports, newId: () => "f" }).importFolder(ws, "p1", `${src}/`);

    expect(files.map((f) => [f.name, f.type]).sort()).toEqual(
      [
        [".git/hooks/x.js", "js"],
        ["css/site.css", "css"],
        ["index.html", "html"],
        ["node_modules/lib/package.json", "json"],
      ].sort(),
    );
    expect(granted).toEqual([`${src}/`]);
    // The folder import keeps the bytes as they are, a byte-order mark included.
    expect(packFile("index.html")).toBe(`${BOM}<h1>x</h1>`);
  });

  it("fails without a copy operation before it makes the pack folder", async () => {
    const { copyFile: _none, ...noCopy } = fs;
    await expect(createDesignService({ fs: noCopy }).importFolder(ws, "p1", tempFolder())).rejects.toThrow(
      "Filesystem copy is unavailable in this environment",
    );
    expect(existsSync(designPackFolder(ws, "p1"))).toBe(false);
  });

  it("leaves linked files out and says how many; a failed import removes the pack folder it made", async () => {
    const src = tempFolder("vantrel-src-");
    const outside = tempFolder("vantrel-outside-");
    put(src, { "index.html": "<h1>x</h1>" });
    put(outside, { "secret.css": "x", "notes.txt": "x" });
    symlinkSync(join(outside, "secret.css"), join(src, "linked.css"));
    symlinkSync(join(outside, "notes.txt"), join(src, "linked.txt"));
    const counted: number[] = [];
    const files = await service().importFolder(ws, "p1", src, { linksLeftOut: (n) => counted.push(n) });
    expect(files.map((f) => f.name)).toEqual(["index.html"]);
    expect(counted).toEqual([1]);
    expect(fs.copies.some((c) => c.endsWith("linked.css"))).toBe(false);

    const failing: DesignFilePorts = { ...fs, copyFile: async () => Promise.reject(new Error("forbidden path: x")) };
    await expect(createDesignService({ fs: failing }).importFolder(ws, "p2", src)).rejects.toThrow("forbidden path");
    expect(existsSync(designPackFolder(ws, "p2"))).toBe(false);
  });
});

function zipFile(entries: Zippable): string {
  const path = join(tempFolder("vantrel-zip-"), "pack.zip");
  writeFileSync(path, zipSync(entries));
  return path;
}

describe("zip import", () => {
  it("writes the kept entries as UTF-8 text without a byte-order mark, in directory order", async () => {
    const utf8 = (s: string) => new TextEncoder().encode(s);
    const archive = zipFile({
      "index.html": utf8(`${BOM}<p>é</p>`),
      "docs/": new Uint8Array(0),
      "a\\b.html": utf8("<i>b</i>"),
      "css/site.css": [utf8("p{}"), { level: 9 }],
      "pic.png": [new Uint8Array([137, 80]), { level: 0 }],
      "bad.html": new Uint8Array([0x3c, 0xff, 0x3e]),
    });
    const files = await service().importZip(ws, "p1", archive);
    expect(files).toEqual([
      { id: "id-1", name: "index.html", type: "html" },
      { id: "id-2", name: "a/b.html", type: "html" },
      { id: "id-3", name: "css/site.css", type: "css" },
      { id: "id-4", name: "bad.html", type: "html" },
    ]);
    expect(packFile("index.html")).toBe("<p>é</p>");
    expect(packFile("a/b.html")).toBe("<i>b</i>");
    expect(packFile("bad.html")).toBe("<\ufffd>");
  });

  it("refuses crafted entry names without writing outside the pack folder", async () => {
    const evil = new TextEncoder().encode("<script>owned</script>");
    const names = ["../x.html", "../../.vantrel/designs.json", "/x.html", "C:/x.html", "c:x.html", "a//x.html", "a/../../x.html", "a\\..\\..\\x.html", "x\u0001.html", ".. /x.html"];
    const archive = zipFile(Object.fromEntries(names.map((n) => [n, evil])));
    const written: string[] = [];
    const ports: DesignFilePorts = { ...fs, writeTextFile: async (p, t) => void written.push(p) };
    expect(await createDesignService({ fs: ports }).importZip(ws, "p1", archive)).toEqual([]);
    expect(written).toEqual([]);
    expect(existsSync(join(ws, "x.html"))).toBe(false);
  });

  it("gives one file for two entries that land on one name", async () => {
    const archive = zipFile({ "a/b.html": new TextEncoder().encode("first"), "a\\b.html": new TextEncoder().encode("second") });
    expect((await service().importZip(ws, "p1", archive)).map((f) => f.name)).toEqual(["a/b.html"]);
    expect(packFile("a/b.html")).toBe("second");
  });

  it.each([
    ["a text that is no archive", () => writeText("not a zip"), /zip/i],
    ["an archive past the expansion limit", () => bomb(), /expands to more than 256 MiB/],
  ])("fails the whole import for %s", async (_, make, message) => {
    await expect(service().importZip(ws, "p1", make())).rejects.toThrow(message);
    expect(existsSync(designPackFolder(ws, "p1"))).toBe(false);
  });

  it("fails before making anything without a byte read", async () => {
    const { readBinaryFile: _none, ...noBytes } = fs;
    await expect(createDesignService({ fs: noBytes }).importZip(ws, "p1", "/x.zip")).rejects.toThrow(
      "Binary file reading is not available in this environment",
    );
    expect(existsSync(designPackFolder(ws, "p1"))).toBe(false);
  });
});

function writeText(text: string): string {
  const path = join(tempFolder("vantrel-zip-"), "pack.zip");
  writeFileSync(path, text);
  return path;
}

/** A small archive whose directory claims its one entry expands past the limit. */
function bomb(): string {
  const bytes = zipSync({ "a.html": [new TextEncoder().encode("tiny"), { level: 0 }] });
  const view = new DataView(bytes.buffer);
  for (let at = bytes.length - 22; at >= 0; at--) {
    if (view.getUint32(at, true) !== 0x02014b50) continue;
    view.setUint32(at + 24, MAX_ZIP_EXPANDED_BYTES + 1, true);
    break;
  }
  const path = join(tempFolder("vantrel-zip-"), "pack.zip");
  writeFileSync(path, bytes);
  return path;
}

describe("pack files", () => {
  it("writes into new sub-folders, reads back and deletes the pack folder once", async () => {
    const s = service();
    await s.writeFile(ws, "p1", "deep/er/a.css", "x{}");
    expect(await s.readFile(ws, "p1", "deep/er/a.css")).toBe("x{}");
    await s.deletePack(ws, "p1");
    expect(existsSync(designPackFolder(ws, "p1"))).toBe(false);
    await expect(s.deletePack(ws, "p1")).resolves.toBeUndefined();
    await expect(s.readFile(ws, "p1", "deep/er/a.css")).rejects.toThrow(/ENOENT/);
  });

  it.each([
    ["delete with an id that names the designs folder", (s: Svc) => s.deletePack(ws, "..")],
    ["delete with an empty id", (s: Svc) => s.deletePack(ws, "")],
    ["delete with a path as id", (s: Svc) => s.deletePack(ws, "a/../..")],
    ["write outside the pack", (s: Svc) => s.writeFile(ws, "p1", "../../designs.json", "{}")],
    ["read outside the pack", (s: Svc) => s.readFile(ws, "p1", "/etc/passwd")],
  ])("refuses to %s", async (_, call) => {
    put(ws, { ".vantrel/designs.json": "{}" });
    await expect(call(service())).rejects.toThrow(/Unsafe design/);
    expect(readFileSync(join(ws, ".vantrel/designs.json"), "utf8")).toBe("{}");
  });

  it("fits the services object's design namespace and stands on the shell's file adapter", () => {
    const fromShell = (adapter: FsAdapter): DesignFilePorts => adapter;
    expect(typeof fromShell).toBe("function");
    const namespace: Services["designService"] = service();
    expect(Object.keys(namespace).sort()).toEqual(["buildPreview", "deletePack", "importFolder", "importZip", "readFile", "writeFile"]);
  });
});

type Svc = ReturnType<typeof createDesignService>;
