// The app ended with SIGKILL in the middle of a write, then started again: every file is its old
// or its new text (never cut short, never empty), nothing of the user's is missing, and the next
// start shows at most a clear notice. Each case starts a long write through the app's own
// services and kills the app the moment the first of its files changes on disk.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, statSync, watch, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { appPid, startApp, waitForDisk } from "./lib/app.mjs";
import { injectServices } from "./entries/session.mjs";

const roots = [];
after(() => roots.forEach((root) => rmSync(root, { recursive: true, force: true })));

function fresh(name) {
  const root = realpathSync(mkdtempSync(join(tmpdir(), `vantrel-crash-${name}-`)));
  roots.push(root);
  const ws = join(root, "Atlas");
  mkdirSync(join(ws, ".vantrel"), { recursive: true });
  return { root, ws };
}

/** A home whose settings open `ws` at start, or open nothing. */
function homeFor(root, name, ws) {
  const home = join(root, name);
  mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
  if (ws) {
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [], lastPath: ws }, version: 0 }) }),
    );
  }
  return home;
}

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

/**
 * Starts `start` in the page of an app that opened no workspace, and kills the app with SIGKILL as
 * soon as something changes in one of `folders` (with their sub-folders unless `shallow`).
 */
async function crashDuring(root, folders, start, args, { shallow = false } = {}) {
  const home = homeFor(root, "crash-home");
  const s = await injectServices(await startApp({ home }));
  const pid = appPid(home);
  let fired = false;
  const kill = () => {
    if (fired) return;
    fired = true;
    process.kill(pid, "SIGKILL");
  };
  const watchers = folders.map((folder) => watch(folder, { recursive: !shallow }, kill));
  try {
    // The folders are granted first, as opening a workspace or picking a folder does.
    await s.app.browser.executeAsync(
      (grants, done) => Promise.all(grants.map((g) => window.__e2e.services.docs.allowWorkspace(g))).then(() => done(true), (e) => done(String(e))),
      grantsOf(folders, args),
    );
    await s.app.browser.execute(
      (source, a) => {
        const run = new Function(`return (${source})`)();
        Promise.resolve()
          .then(() => run(window.__e2e, ...a))
          .catch((e) => (window.__e2eError = String(e)));
      },
      start.toString(),
      args,
    );
  } catch {
    // The kill can land while the start call is still being answered.
  }
  const deadline = Date.now() + 20_000;
  while (alive(pid) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
  watchers.forEach((w) => w.close());
  if (alive(pid)) {
    const error = await s.app.browser.execute(() => window.__e2eError ?? null).catch(() => null);
    await s.stop();
    assert.fail(`the app was not killed: nothing was written (${error ?? "no error"})`);
  }
  await s.stop();
}

/** The workspace (the first argument) and every folder to watch that lies outside `.vantrel`. */
function grantsOf(folders, args) {
  return [args[0], ...folders.filter((f) => !f.includes("/.vantrel"))];
}

/**
 * Starts the app on the workspace; resolves the toast it shows once the workspace is loaded (null:
 * none). `settled()`, when given, is waited for before the app stops.
 */
async function restart(root, ws, settled = null) {
  // The load ends with a write of global.json: any write of it after this start counts, however
  // late a busy driver first sees the opened workspace.
  const started = Date.now();
  const app = await startApp({ home: homeFor(root, "restart-home", ws) });
  try {
    // A start right after a kill on a busy machine can be slow; the files are what is tested.
    await app.browser.waitUntil(() => app.browser.execute(() => document.querySelector(".app-shell .crumb.proj")?.textContent === "Atlas"), {
      timeout: 60_000,
      interval: 100,
      timeoutMsg: "the workspace did not open again",
    });
    const global = join(ws, ".vantrel", "global.json");
    await waitForDisk(() => statSync(global).mtimeMs >= started, "the load did not finish");
    const toast = await app.browser.execute(() => document.querySelector(".toast")?.textContent?.trim() ?? null);
    if (settled) await settled();
    return { toast };
  } finally {
    await app.stop();
  }
}

/** At most a notice a person can read: no raw error objects, no empty or undefined texts. */
function assertClearNotice(toast) {
  if (toast === null) return;
  assert.ok(toast.length > 0, "an empty notice");
  assert.doesNotMatch(toast, /undefined|\[object|TypeError|SyntaxError|Unexpected (token|end)/, `unclear notice: ${toast}`);
}

const words = (tag, n) => Array.from({ length: n }, (_, i) => `${tag} line ${i} of the document, long enough to take a while.`).join("\n") + "\n";

describe("a crash in the middle of a write", () => {
  it("an autosave of a large document leaves the old text or the new one", async () => {
    const { root, ws } = fresh("autosave");
    const before = `# Big\n\n${words("old", 60_000)}`;
    writeFileSync(join(ws, "big.md"), before);
    writeFileSync(join(ws, "other.md"), "# Other\n");
    await crashDuring(
      root,
      [ws],
      (e2e, path) => {
        const text = `# Big\n\n${Array.from({ length: 60_000 }, (_, i) => `new line ${i} of the document, long enough to take a while.`).join("\n")}\n`;
        return e2e.services.docs.saveDoc(path, "big.md", text);
      },
      [ws],
      // The kept original goes into `.vantrel` first; the document's own write is what is cut.
      { shallow: true },
    );
    const after = readFileSync(join(ws, "big.md"), "utf8");
    assert.ok(after === before || after.startsWith("# Big\n\nnew line 0") && after.endsWith("take a while.\n"), "big.md was cut short");
    assert.equal(readFileSync(join(ws, "other.md"), "utf8"), "# Other\n");
    const { toast } = await restart(root, ws);
    assertClearNotice(toast);
  });

  it("a sync to a connected folder leaves every folder file old or new, and the workspace as it was", async () => {
    const { root, ws } = fresh("sync");
    const src = join(root, "docs-folder");
    mkdirSync(src);
    const N = 400;
    for (let i = 0; i < N; i++) {
      writeFileSync(join(ws, `n${i}.md`), `# Note ${i}\n\n${words("new", 40)}`);
      writeFileSync(join(src, `n${i}.md`), `# Note ${i}\n\n${words("old", 40)}`);
    }
    const folder = { id: "f1", sourcePath: src, name: "docs-folder", mount: "", role: "docs" };
    await crashDuring(root, [src], (e2e, w, f) => e2e.services.connection.syncBack(w, "", f), [ws, folder]);
    let synced = 0;
    for (let i = 0; i < N; i++) {
      const text = readFileSync(join(src, `n${i}.md`), "utf8");
      assert.ok([`# Note ${i}\n\n${words("old", 40)}`, `# Note ${i}\n\n${words("new", 40)}`].includes(text), `n${i}.md is neither`);
      if (text.includes("new line")) synced++;
      assert.equal(readFileSync(join(ws, `n${i}.md`), "utf8"), `# Note ${i}\n\n${words("new", 40)}`);
    }
    assert.ok(synced < N, "the sync ended before the kill");
    const { toast } = await restart(root, ws);
    assertClearNotice(toast);
  });

  it("a design import over an existing pack leaves every pack file old or new, and designs.json whole", async () => {
    const { root, ws } = fresh("design");
    const pack = join(ws, ".vantrel", "designs", "p1");
    const src = join(root, "mockups");
    mkdirSync(pack, { recursive: true });
    mkdirSync(src);
    // Few large files: a copy made in place would be caught half written.
    const N = 3;
    const page = (tag, i) => `<!doctype html><title>${tag} ${i}</title><p>${words(tag, 300_000)}</p>\n`;
    for (let i = 0; i < N; i++) {
      writeFileSync(join(pack, `page${i}.html`), page("old", i));
      writeFileSync(join(src, `page${i}.html`), page("new", i));
    }
    const designs = JSON.stringify({ items: [{ id: "p1", name: "Mockups", files: [] }] }, null, 2);
    writeFileSync(join(ws, ".vantrel", "designs.json"), designs);
    await crashDuring(root, [pack], (e2e, w, from) => e2e.services.designService.importFolder(w, "p1", from), [ws, src]);
    for (let i = 0; i < N; i++) {
      const text = readFileSync(join(pack, `page${i}.html`), "utf8");
      assert.ok(text === page("old", i) || text === page("new", i), `page${i}.html is neither`);
    }
    assert.equal(readFileSync(join(ws, ".vantrel", "designs.json"), "utf8"), designs);
    const { toast } = await restart(root, ws);
    assertClearNotice(toast);
  });

  it("a move of a folder to the basket loses no document: each is in its place or in the basket", async () => {
    const { root, ws } = fresh("basket");
    const N = 300;
    mkdirSync(join(ws, "old"));
    const text = (i) => `# Old ${i}\n\n${words("kept", 10)}`;
    for (let i = 0; i < N; i++) writeFileSync(join(ws, "old", `d${i}.md`), text(i));
    await crashDuring(root, [join(ws, ".vantrel")], (e2e, w) => e2e.services.docs.trashFolder(w, "old"), [ws]);
    const list = existsSync(join(ws, ".vantrel", "trash.json")) ? JSON.parse(readFileSync(join(ws, ".vantrel", "trash.json"), "utf8")) : [];
    assert.ok(Array.isArray(list), "trash.json is not a list");
    const inBasket = new Map(list.map((entry) => [entry.relpath, entry.id]));
    let moved = 0;
    for (let i = 0; i < N; i++) {
      const relpath = `old/d${i}.md`;
      if (existsSync(join(ws, relpath))) {
        assert.equal(readFileSync(join(ws, relpath), "utf8"), text(i));
        continue;
      }
      moved++;
      const id = inBasket.get(relpath);
      assert.ok(id, `${relpath} is neither in place nor in the basket`);
      assert.equal(readFileSync(join(ws, ".vantrel", "trash", `${id}.md`), "utf8"), text(i));
    }
    assert.ok(moved < N, "the move ended before the kill");
    const { toast } = await restart(root, ws);
    assertClearNotice(toast);
  });

  it("a store save of a long list leaves the list file old or new, and the next load keeps every record", async () => {
    const { root, ws } = fresh("store");
    const N = 20_000;
    const task = (i, title) => ({ id: `t${i}`, title: `${title} ${i}`, status: "todo", priority: "med", createdAt: 1 });
    const old = Array.from({ length: N }, (_, i) => task(i, "Old task"));
    writeFileSync(join(ws, ".vantrel", "tasks.json"), JSON.stringify({ items: old }, null, 2));
    await crashDuring(
      root,
      [join(ws, ".vantrel")],
      (e2e, w, n) => {
        const items = Array.from({ length: n }, (_, i) => ({ id: `t${i}`, title: `New task ${i}`, status: "todo", priority: "med", createdAt: 1 }));
        return e2e.services.tasks.saveAll(w, items);
      },
      [ws, N],
    );
    const read = () => JSON.parse(readFileSync(join(ws, ".vantrel", "tasks.json"), "utf8")).items;
    const items = read();
    assert.equal(items.length, N);
    assert.ok(items.every((t) => t.title.startsWith("Old task")) || items.every((t) => t.title.startsWith("New task")), "tasks.json mixes old and new");
    const { toast } = await restart(root, ws);
    assertClearNotice(toast);
    assert.deepEqual(
      read().map((t) => t.id),
      old.map((t) => t.id),
    );
  });
});

/** Temporary names a write cut short can leave: the app's `<file>.tmp`, the host's `.<file>.<16 hex>.tmp`. */
const TEMPORARY = /(\.tmp$|\.tmp-\d+$)/;
function temporaries(folder) {
  const out = [];
  for (const entry of readdirSync(folder, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && TEMPORARY.test(entry.name)) out.push(join(entry.parentPath ?? entry.path, entry.name));
  }
  return out;
}

/** Records whose titles say which write they come from; a file holds one write's records only. */
const records = (tag, n, extra = () => ({})) => Array.from({ length: n }, (_, i) => ({ id: `r${i}`, title: `${tag} record ${i}`, ...extra(i) }));
const oneWrite = (text, label) => {
  const value = JSON.parse(text); // a torn file does not parse
  const tags = new Set([...text.matchAll(/"(Old|New) record \d+"/g)].map((m) => m[1]));
  assert.ok(tags.size === 1, `${label} mixes the old and the new write`);
  return value;
};
const N = 15_000;
const list = (key, tag) => JSON.stringify({ [key]: records(tag, N) }, null, 2);

// Each writer of the app, killed while its write is in flight: the file must be its old or its
// new content. `folder` is what the kill waits on; `seed` writes the old content.
const WRITERS = [
  ...["tasks", "inbox", "releases", "features", "bugfixes", "designs"].map((name) => ({
    name: `${name}.json`,
    file: `.vantrel/${name}.json`,
    seed: () => list("items", "Old"),
    start: (e2e, w, n, store) => e2e.services[store].saveAll(w, Array.from({ length: n }, (_, i) => ({ id: `r${i}`, title: `New record ${i}` }))),
    store: name === "inbox" ? "inbox" : name,
  })),
  {
    name: "prompts.json",
    file: ".vantrel/prompts.json",
    seed: () => list("prompts", "Old"),
    start: (e2e, w, n) => e2e.services.prompts.savePrompts(w, Array.from({ length: n }, (_, i) => ({ id: `r${i}`, title: `New record ${i}`, stage: "idea", order: i }))),
  },
  {
    name: "bundles.json",
    file: ".vantrel/bundles.json",
    seed: () => JSON.stringify({ bundles: records("Old", N, (i) => ({ name: `b${i}`, filePaths: [] })) }, null, 2),
    start: (e2e, w, n) => e2e.services.bundles.saveAll(w, Array.from({ length: n }, (_, i) => ({ name: `b${i}`, title: `New record ${i}`, filePaths: [] }))),
  },
  {
    name: "runs.json",
    file: ".vantrel/runs.json",
    seed: () => JSON.stringify({ runs: records("Old", N, (i) => ({ startedAt: i, relpath: `runs/r${i}.md` })) }, null, 2),
    // One run added at the head of a long list: the rewrite is what the kill cuts.
    start: (e2e, w) => e2e.services.responses.append(w, { id: "new", title: "New record 0", startedAt: 1e12, relpath: "runs/new.md" }),
    check: (text) => {
      const runs = JSON.parse(text).runs;
      assert.ok(runs.length === N || (runs.length === N + 1 && runs[0].id === "new"), "runs.json lost runs");
    },
  },
  {
    name: "a product's settings.json",
    file: ".vantrel/products/main/settings.json",
    seed: () => JSON.stringify({ id: "p1", slug: "main", name: "Main", order: 0, createdAt: 1, notes: records("Old", N) }, null, 2),
    start: (e2e, w, n) => e2e.services.products.saveAll(w, [{ id: "p1", slug: "main", name: "Main", order: 0, createdAt: 1, notes: Array.from({ length: n }, (_, i) => ({ id: `r${i}`, title: `New record ${i}` })) }]),
  },
  {
    name: "trash.json",
    file: ".vantrel/trash.json",
    seed: () => JSON.stringify(records("Old", N, (i) => ({ relpath: `gone${i}.md`, deletedAt: i })), null, 2),
    start: (e2e, w) => e2e.services.docs.keepInBasket(w, "kept.md", "# Kept\n"),
    check: (text) => assert.ok([N, N + 1].includes(JSON.parse(text).length), "trash.json lost entries"),
  },
  {
    name: "a history snapshot",
    folder: ".vantrel/history/doc.md",
    seed: () => null,
    start: (e2e, w) => e2e.services.docs.recordVersion(w, "doc.md", `# Doc\n\n${"New record 0 of a long snapshot.\n".repeat(200_000)}`),
    checkFolder: (folder) => {
      for (const name of readdirSync(folder).filter((n) => !TEMPORARY.test(n))) {
        const snapshot = JSON.parse(readFileSync(join(folder, name), "utf8"));
        assert.ok(snapshot.content.endsWith("New record 0 of a long snapshot.\n"), `snapshot ${name} was cut short`);
      }
    },
  },
  ...["settings", "templates"].map((kind) => ({
    name: `the per-user ${kind}.json`,
    home: `${kind}.json`,
    seed: () => (kind === "settings" ? JSON.stringify({ filler: records("Old", N) }) : JSON.stringify({ prompts: records("Old", N), docs: [], files: [], hiddenPromptIds: [], categoryOverrides: {} })),
    start: (e2e, _w, n, command) =>
      window.__vantrelIpc.invoke(command, {
        contents: JSON.stringify(command === "write_settings" ? { filler: Array.from({ length: n }, (_, i) => ({ id: `r${i}`, title: `New record ${i}` })) } : { prompts: Array.from({ length: n }, (_, i) => ({ id: `r${i}`, title: `New record ${i}` })), docs: [], files: [], hiddenPromptIds: [], categoryOverrides: {} }),
      }),
    store: `write_${kind}`,
  })),
];

describe("every writer killed in the middle of its write", () => {
  const { root, ws } = fresh("writers");
  writeFileSync(join(ws, "doc.md"), "# Doc\n");

  for (const writer of WRITERS) {
    it(`${writer.name} is its old or its new content`, async () => {
      const config = join(root, "crash-home", "config", "com.vantrel.app");
      const target = writer.home ? join(config, writer.home) : writer.file ? join(ws, writer.file) : null;
      const folder = writer.folder ? join(ws, writer.folder) : dirname(target);
      mkdirSync(folder, { recursive: true });
      const old = writer.seed();
      if (target && old !== null) writeFileSync(target, old);
      await crashDuring(root, [folder], writer.start, [ws, N, writer.store], { shallow: true });
      if (writer.checkFolder) writer.checkFolder(folder);
      else if (writer.check) writer.check(readFileSync(target, "utf8"));
      else oneWrite(readFileSync(target, "utf8"), writer.name);
    });
  }

  it("the next opening clears what the writes cut short left in the workspace", async () => {
    const left = () => temporaries(join(ws, ".vantrel")).filter((path) => !path.includes("/history/"));
    const { toast } = await restart(root, ws, () => waitForDisk(() => left().length === 0, `temporaries stayed: ${left().join(", ")}`));
    assertClearNotice(toast);
    for (const name of ["tasks", "inbox", "releases", "features", "bugfixes", "designs"]) oneWrite(readFileSync(join(ws, ".vantrel", `${name}.json`), "utf8"), name);
  });
});
