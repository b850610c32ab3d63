// The app's docs, search and link services in the real window, over the real fs plugin (scope
// and watch) and real git, on a workspace that is a git repository.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sleep } from "./lib/app.mjs";
import { ok, startWithServices, until } from "./entries/session.mjs";

function git(cwd, ...args) {
  const r = spawnSync("git", ["-c", "user.name=E2E", "-c", "user.email=e2e@example.invalid", ...args], { cwd, encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout;
}

describe("documents in the real window", () => {
  let s, root, ws;
  const events = () => s.page((e2e) => e2e.events.map((e) => ({ kind: e.kind, relpath: e.relpath, raw: e.doc ? e.doc.raw : null })));
  const storeDoc = (relpath) => s.page((e2e, r) => e2e.docsStore.getState().docs.find((d) => d.relpath === r) ?? null, relpath);

  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-docs-e2e-")));
    ws = join(root, "ws");
    mkdirSync(join(ws, "notes"), { recursive: true });
    writeFileSync(join(ws, "a.md"), "# Alpha\n\nfirst text\n");
    writeFileSync(join(ws, "notes", "b.md"), "---\ntype: plans\n---\n# Beta\n");
    writeFileSync(join(ws, "notes", "c.md"), "# Gamma\n");
    // A linked folder that leads back to the workspace: the walk must not follow it.
    symlinkSync(ws, join(ws, "loop"));
    git(ws, "init", "-q");
    git(ws, "add", ".");
    git(ws, "commit", "-q", "-m", "First");
    s = await startWithServices();
  });

  after(async () => {
    await s?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("opens the workspace: documents listed, linked folder left alone, .vantrel kept out of git", async () => {
    const listed = await ok(s.call("open", ws));
    assert.deepEqual([...listed].sort(), ["a.md", "notes/b.md", "notes/c.md"]);
    assert.deepEqual(await ok(s.call("services.docs.listFolders", ws)), ["notes"]);
    assert.equal(readFileSync(join(ws, ".vantrel", ".gitignore"), "utf8"), "*\n");
    assert.equal((await storeDoc("notes/b.md")).type, "plans");
    assert.equal(await ok(s.call("services.docs.gitBranch", ws)), git(ws, "rev-parse", "--abbrev-ref", "HEAD").trim());
  });

  it("saves with a snapshot, hears no echo of the save, and reloads an outside edit into a clean buffer", async () => {
    const doc = await ok(s.call("services.docs.readDoc", ws, "a.md"));
    await s.page((e2e, d) => e2e.docsStore.getState().openDoc(d), doc);
    await s.page((e2e) => e2e.docsStore.getState().edit("# Alpha\n\nsaved by us\n"));
    await ok(s.call("shell.onSave"));
    assert.equal(readFileSync(join(ws, "a.md"), "utf8"), "# Alpha\n\nsaved by us\n");
    assert.equal(readdirSync(join(ws, ".vantrel", "history", "a.md")).length, 1);
    await sleep(1200); // the watch reports after 300 ms of quiet; the echo window is 2 s
    assert.deepEqual((await events()).filter((e) => e.relpath === "a.md"), []);

    writeFileSync(join(ws, "a.md"), "# Alpha\n\nwritten outside\n");
    await until(async () => (await events()).some((e) => e.kind === "changed" && e.raw?.includes("written outside")), "no change reported");
    const buffer = await until(
      () => s.page((e2e) => (e2e.docsStore.getState().buffer?.text.includes("outside") ? e2e.docsStore.getState().buffer : null)),
      "the clean buffer did not take the outside text",
    );
    assert.equal(buffer.savedText, buffer.text);
  });

  it("lists snapshots and commits in the history, and commits through git", async () => {
    await ok(s.call("services.docs.saveDoc", ws, "a.md", "# Alpha\n\nsecond save\n"));
    const changes = await ok(s.call("services.docs.gitChanges", ws));
    assert.deepEqual(changes.map((c) => c.relpath), ["a.md"]);
    let history = await ok(s.call("services.docs.listHistory", ws, "a.md"));
    assert.deepEqual(history.map((h) => h.kind).sort(), ["commit", "snapshot", "snapshot"]);
    assert.match(await ok(s.call("services.docs.gitCommit", ws, ["a.md"], "Second")), /^[0-9a-f]{7,}$/);
    history = await ok(s.call("services.docs.listHistory", ws, "a.md"));
    assert.deepEqual(history.filter((h) => h.kind === "commit").map((h) => h.summary), ["Second", "First"]);
    const first = history.find((h) => h.summary === "First");
    assert.equal(await ok(s.call("services.docs.contentAtCommit", ws, first.hash, "a.md")), "# Alpha\n\nfirst text\n");
  });

  it("moves a document to the basket and restores it, the list written without a leftover copy", async () => {
    const entry = await ok(s.call("services.docs.trashDoc", ws, "notes/b.md"));
    assert.equal(existsSync(join(ws, "notes", "b.md")), false);
    assert.deepEqual(JSON.parse(readFileSync(join(ws, ".vantrel", "trash.json"), "utf8")), [entry]);
    assert.deepEqual(await ok(s.call("services.docs.listTrash", ws)), [entry]);
    await until(async () => (await storeDoc("notes/b.md")) === null, "the removal did not reach the store");
    const restored = await ok(s.call("services.docs.restoreFromTrash", ws, entry.id));
    assert.equal(restored.relpath, "notes/b.md");
    assert.equal(readFileSync(join(ws, "notes", "b.md"), "utf8"), "---\ntype: plans\n---\n# Beta\n");
    assert.deepEqual(await ok(s.call("services.docs.listTrash", ws)), []);
    assert.deepEqual(readdirSync(join(ws, ".vantrel")).filter((n) => n.startsWith("trash.json")), ["trash.json"]);
  });

  it("finds a word of a document written to disk a moment ago, once the index is rebuilt", async () => {
    assert.deepEqual(await ok(s.call("search", "quokka")), []);
    writeFileSync(join(ws, "notes", "fresh.md"), "# Fresh\n\nA quokka smiles.\n");
    await until(async () => (await ok(s.call("search", "quokka"))).includes("notes/fresh.md"), "search never found it");
  });

  it("updates the backlinks once a link is added", async () => {
    assert.deepEqual(await s.page((e2e) => e2e.backlinksOf("notes/c.md")), []);
    writeFileSync(join(ws, "a.md"), "# Alpha\n\nSee [[notes/c]] for more.\n");
    const links = await until(async () => {
      const found = await s.page((e2e) => e2e.backlinksOf("notes/c.md"));
      return found.length ? found : null;
    }, "no backlink appeared");
    assert.deepEqual(links, [{ from: "a.md", snippet: "See [[notes/c]] for more." }]);
  });

  it("regenerates Flow.md, overwriting its own earlier map", async () => {
    const docs = () => s.page((e2e) => e2e.docsStore.getState().docs);
    const first = await ok(s.call("services.flow.regenerate", ws, await docs(), []));
    assert.equal(first.relpath, "Flow.md");
    const second = await ok(s.call("services.flow.regenerate", ws, await docs(), [{ id: "p1", title: "Ship", stage: "todo", order: 0, contextPaths: [] }]));
    assert.match(second.raw, /- \*\*Ship\*\* — Todo/);
    assert.equal(readFileSync(join(ws, "Flow.md"), "utf8"), second.raw);
  });
});
