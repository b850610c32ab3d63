import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { createShellAdapters } from "./adapters";
import { createFakeHost, type FakeHost } from "./testing/fakeHost";

let host: FakeHost;
beforeEach(() => {
  host = createFakeHost();
  host.install();
});
afterEach(() => host.dispose());

const callsOf = (name: string) => host.state.calls.filter((c) => c.name === name).map((c) => c.args);

describe("shell adapters over the host", () => {
  it("reach nothing outside the granted folders", async () => {
    const { fs } = createShellAdapters();
    const ws = host.folder("ws");
    await expect(fs.exists(join(ws, "a.md"))).rejects.toMatch(/forbidden path/);
    await fs.grantAccess!(ws);
    expect(await fs.exists(join(ws, "a.md"))).toBe(false);
    expect(callsOf("allow_workspace")).toEqual([{ path: ws }]);
  });

  it("read text without a byte-order mark and list entries with joined paths", async () => {
    const { fs } = createShellAdapters();
    const ws = host.folder("ws");
    host.grant(ws);
    writeFileSync(join(ws, "a.md"), "\ufeff# Title");
    expect(await fs.readTextFile(join(ws, "a.md"))).toBe("# Title");
    writeFileSync(join(ws, "b.md"), "plain");
    const many = await fs.readTextFiles!([join(ws, "b.md"), join(ws, "gone.md"), join(ws, "a.md"), "/etc/passwd"]);
    expect(many.slice(0, 3).map((t) => (t instanceof Error ? "error" : t))).toEqual(["plain", "error", "# Title"]);
    expect(String(many[3])).toMatch(/forbidden path/);
    const [entry] = await fs.readDir(ws + "/");
    expect(entry).toMatchObject({ name: "a.md", path: `${ws}/a.md`, isDirectory: false });
  });

  it("make and remove folders non-recursively unless asked", async () => {
    const { fs } = createShellAdapters();
    const ws = host.folder("ws");
    host.grant(ws);
    await expect(fs.mkdir(join(ws, "a/b"))).rejects.toBeTruthy();
    await fs.mkdir(join(ws, "a/b"), { recursive: true });
    await expect(fs.remove(join(ws, "a"))).rejects.toMatch(/not empty/);
    await fs.remove(join(ws, "a"), { recursive: true });
    expect(callsOf("plugin:fs|mkdir").map((a) => a.recursive)).toEqual([false, true]);
    expect(callsOf("plugin:fs|remove").map((a) => a.recursive)).toEqual([false, true]);
  });

  it("ask git for 50 entries of the whole repository by default", async () => {
    const { git } = createShellAdapters();
    await git.log("/w");
    await git.log("/w", { file: "a.md", limit: 5 });
    expect(callsOf("git_log_file")).toEqual([
      { workspacePath: "/w", file: null, limit: 50 },
      { workspacePath: "/w", file: "a.md", limit: 5 },
    ]);
  });

  it.each([
    [null, null],
    [[], null],
    [["/picked/a", "/picked/b"], "/picked/a"],
    ["/picked/one", "/picked/one"],
  ])("pickDirectory answered %j gives %j", async (answer, path) => {
    host.state.dialogAnswers.push(answer);
    expect(await createShellAdapters().dialogs.pickDirectory({ title: "T" })).toBe(path);
  });

  it.each([
    [null, []],
    ["/picked/one.txt", ["/picked/one.txt"]],
    [["/a", "/b"], ["/a", "/b"]],
  ])("pickFiles answered %j gives %j, several files allowed by default", async (answer, paths) => {
    host.state.dialogAnswers.push(answer);
    expect(await createShellAdapters().dialogs.pickFiles!()).toEqual(paths);
    expect(callsOf("plugin:dialog|open").at(-1)).toMatchObject({ directory: false, multiple: true });
  });

  it("reject with the host's own error text", async () => {
    const { fs } = createShellAdapters();
    await expect(fs.copyFile!("/nowhere/a", "/nowhere/b")).rejects.toMatch(/^forbidden path: \/nowhere\/a/);
  });
});
