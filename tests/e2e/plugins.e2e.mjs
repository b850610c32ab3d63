// The access table, the scopes and the shell's plugins in the real window: every call goes
// through the page's channel exactly as the UI's adapters send it.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, statSync, writeFileSync } from "node:fs";
import { homedir, tmpdir } from "node:os";
import { join } from "node:path";
import { sleep, startApp } from "./lib/app.mjs";

function listen(host, handler) {
  return new Promise((ok) => {
    const server = createServer(handler);
    server.connections = 0;
    server.on("connection", () => server.connections++);
    server.listen(0, host, () => ok(server));
  });
}

describe("plugins, access table and scopes", () => {
  let app, root, ws, sibling, outside, local, other;
  const refused = (path) => `forbidden path: ${path}`;

  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-plugins-")));
    ws = join(root, "ws");
    sibling = join(root, "ws2");
    outside = join(root, "outside");
    for (const d of [join(ws, "notes"), sibling, outside]) mkdirSync(d, { recursive: true });
    writeFileSync(join(ws, "a.md"), "# A\nline two\n");
    writeFileSync(join(sibling, "b.md"), "sibling");
    writeFileSync(join(outside, "secret.md"), "secret");
    local = await listen("127.0.0.1", (req, res) => {
      if (req.url === "/away") {
        res.writeHead(302, { location: `http://127.0.0.2:${other.address().port}/stolen` });
        return res.end();
      }
      let body = "";
      req.on("data", (c) => (body += c));
      req.on("end", () => {
        res.writeHead(201, {
          "content-type": "application/json",
          "x-seen": req.headers["x-probe"] ?? "",
          "set-cookie": "vantrel_probe=kept; Max-Age=3600; Path=/",
        });
        res.end(JSON.stringify({ method: req.method, url: req.url, body }));
      });
    });
    other = await listen("127.0.0.2", (req, res) => res.end("should never be reached"));
    app = await startApp();
  });

  after(async () => {
    await app?.stop();
    local?.close();
    other?.close();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("refuses a workspace read until allow_workspace, then reads inside only", async () => {
    const file = join(ws, "a.md");
    assert.deepEqual(await app.invoke("plugin:fs|read_text_file", { path: file }), {
      ok: false,
      failure: refused(file),
      type: "string",
    });
    assert.deepEqual(await app.invoke("allow_workspace", { path: ws }), { ok: true, value: null });
    assert.deepEqual(await app.invoke("plugin:fs|read_text_file", { path: file }), { ok: true, value: "# A\nline two\n" });
    assert.deepEqual((await app.invoke("plugin:fs|read_text_file_lines", { path: file })).value, ["# A", "line two"]);
    const siblingFile = join(sibling, "b.md");
    assert.equal((await app.invoke("plugin:fs|read_text_file", { path: siblingFile })).failure, refused(siblingFile));
    const sneaky = `${ws}/../outside/secret.md`;
    assert.equal((await app.invoke("plugin:fs|read_text_file", { path: sneaky })).failure, refused(sneaky));
  });

  it("reads texts exactly, one file or a list of them, each path checked on its own", async () => {
    const texts = {
      "plain.md": "# Plain\n",
      "wide.md": "ä€😀 \"quoted\" \\ back\tslash\n".repeat(400),
      "nul.md": "before\u0000after",
      "big.md": "x".repeat(300_000),
      "empty.md": "",
    };
    const reads = join(ws, "reads"); // removed again: the next case lists the workspace
    mkdirSync(reads);
    for (const [name, text] of Object.entries(texts)) writeFileSync(join(reads, name), text);
    writeFileSync(join(reads, "bad.md"), Buffer.from([0x61, 0xff, 0x62]));
    for (const [name, text] of Object.entries(texts)) {
      assert.equal((await app.invoke("plugin:fs|read_text_file", { path: join(reads, name) })).value, text, name);
    }
    // Bytes that are not UTF-8 become replacement characters, as JSON replies have them.
    assert.equal((await app.invoke("plugin:fs|read_text_file", { path: join(reads, "bad.md") })).value, "a\ufffdb");
    const secret = join(outside, "secret.md");
    const many = await app.invoke("plugin:fs|read_text_file", {
      paths: [join(reads, "wide.md"), secret, join(reads, "gone.md"), join(reads, "bad.md"), join(reads, "empty.md")],
    });
    assert.equal(many.ok, true);
    assert.deepEqual(many.value.slice(0, 2), [texts["wide.md"], { error: refused(secret) }]);
    assert.match(many.value[2].error, /gone\.md/);
    assert.deepEqual(many.value.slice(3), ["a\ufffdb", ""]);
    assert.deepEqual((await app.invoke("plugin:fs|read_text_file", { paths: [secret] })).value, [{ error: refused(secret) }]);
    rmSync(reads, { recursive: true });
  });

  it("writes, lists, creates and removes inside the workspace and its .vantrel folder", async () => {
    const meta = join(ws, ".vantrel");
    assert.equal((await app.invoke("plugin:fs|mkdir", { path: meta, recursive: true })).ok, true);
    const tasks = join(meta, "tasks.json");
    assert.equal((await app.invoke("plugin:fs|write_text_file", { path: tasks, contents: '{"items":[]}' })).ok, true);
    assert.equal(readFileSync(tasks, "utf8"), '{"items":[]}');
    assert.equal((await app.invoke("plugin:fs|exists", { path: tasks })).value, true);
    assert.equal((await app.invoke("plugin:fs|exists", { path: join(ws, "none.md") })).value, false);
    const list = (await app.invoke("plugin:fs|read_dir", { path: ws })).value;
    const names = list.map((e) => e.name).sort();
    assert.deepEqual(names, [".vantrel", "a.md", "notes"]);
    assert.deepEqual(
      list.find((e) => e.name === "a.md"),
      { name: "a.md", isDirectory: false, isFile: true, isSymlink: false },
    );
    assert.equal((await app.invoke("plugin:fs|remove", { path: meta, recursive: true })).ok, true);
    assert.equal((await app.invoke("plugin:fs|exists", { path: meta })).value, false);
    const out = join(sibling, "x.md");
    assert.equal((await app.invoke("plugin:fs|write_text_file", { path: out, contents: "x" })).failure, refused(out));
  });

  it("refuses operations the table does not grant, and answers granted unknown ones as not found", async () => {
    for (const name of ["plugin:fs|rename", "plugin:fs|copy_file", "plugin:window|close", "plugin:clipboard-manager|read_text", "plugin:dialog|confirm", "plugin:opener|open_url"]) {
      const r = await app.invoke(name, { path: join(ws, "a.md") });
      assert.deepEqual([r.ok, r.failure], [false, `Command ${name} not allowed by ACL`]);
    }
    const unknown = await app.invoke("plugin:fs|scope-app-index", {});
    assert.deepEqual([unknown.ok, unknown.failure], [false, "Command scope-app-index not found"]);
  });

  it("keeps the host's copy_file and read_binary_file inside the scope", async () => {
    const secret = join(outside, "secret.md");
    const dest = join(ws, "stolen.md");
    assert.equal((await app.invoke("copy_file", { src: secret, dest })).failure, refused(secret));
    assert.equal((await app.invoke("copy_file", { src: join(ws, "a.md"), dest: join(outside, "a.md") })).failure, refused(join(outside, "a.md")));
    assert.equal((await app.invoke("read_binary_file", { path: secret })).failure, refused(secret));
    assert.deepEqual(await app.invoke("copy_file", { src: join(ws, "a.md"), dest: join(ws, "copies", "a.md") }), { ok: true, value: null });
    assert.deepEqual((await app.invoke("read_binary_file", { path: join(ws, "copies", "a.md") })).value.slice(0, 3), [35, 32, 65]);
  });

  it("reports a burst of changes once, after the quiet period, to the page that watches", async () => {
    const w = await app.invoke("plugin:fs|watch", { paths: [ws], recursive: true, delayMs: 300 });
    assert.equal(w.ok, true, w.failure);
    await app.browser.execute((id) => {
      window.__watchEvents = [];
      window.__vantrelIpc.listen(`fs-watch:${id}`, (payload) => window.__watchEvents.push(payload));
    }, w.value);
    for (let i = 0; i < 10; i++) {
      writeFileSync(join(ws, "notes", `n${i % 3}.md`), `version ${i}`);
      await sleep(20);
    }
    await sleep(1200);
    const events = await app.browser.execute(() => window.__watchEvents);
    assert.equal(events.length, 1, JSON.stringify(events));
    assert.deepEqual([...events[0].paths].sort(), [0, 1, 2].map((i) => join(ws, "notes", `n${i}.md`)));
    assert.deepEqual(await app.invoke("plugin:fs|unwatch", { id: w.value }), { ok: true, value: null });
    writeFileSync(join(ws, "notes", "after.md"), "x");
    await sleep(600);
    assert.equal((await app.browser.execute(() => window.__watchEvents)).length, 1);
    const denied = await app.invoke("plugin:fs|watch", { paths: [outside], recursive: true, delayMs: 0 });
    assert.equal(denied.failure, refused(outside));
  });

  it("sends HTTP requests to loopback servers within the URL scope", async () => {
    const url = `http://127.0.0.1:${local.address().port}/v1/chat?stream=false`;
    const rid = await app.invoke("plugin:http|fetch", {
      method: "POST",
      url,
      headers: [["content-type", "application/json"], ["x-probe", "yes"]],
      body: '{"q":1}',
    });
    assert.equal(rid.ok, true, rid.failure);
    const head = await app.invoke("plugin:http|fetch_send", { rid: rid.value });
    assert.equal(head.ok, true, head.failure);
    assert.equal(head.value.status, 201);
    assert.equal(head.value.url, url);
    assert.ok(head.value.headers.some(([k, v]) => k.toLowerCase() === "x-seen" && v === "yes"));
    const body = await app.invoke("plugin:http|fetch_read_body", { rid: head.value.rid });
    assert.deepEqual(JSON.parse(body.value), { method: "POST", url: "/v1/chat?stream=false", body: '{"q":1}' });
    // The cookie jar lives in the per-user data folder, readable by the user alone.
    const jarDir = join(app.home, "data", "com.vantrel.app");
    assert.match(readFileSync(join(jarDir, ".cookies"), "utf8"), /vantrel_probe\tkept/);
    assert.equal(statSync(jarDir).mode & 0o777, 0o700);
    assert.equal(statSync(join(jarDir, ".cookies")).mode & 0o777, 0o600);
  });

  it("refuses another host before connecting, also as a redirect target", async () => {
    const url = `http://127.0.0.2:${other.address().port}/`;
    const r = await app.invoke("plugin:http|fetch", { method: "GET", url, headers: [], body: null });
    assert.deepEqual([r.ok, r.failure], [false, `url not allowed on the configured scope: ${url}`]);
    for (const bad of ["https://api.anthropic.com/v1/messages", "http://generativelanguage.googleapis.com/v1beta", "http://127.0.0.1.evil.test/"]) {
      const x = await app.invoke("plugin:http|fetch", { method: "GET", url: bad, headers: [], body: null });
      assert.equal(x.failure, `url not allowed on the configured scope: ${bad}`);
    }
    const rid = await app.invoke("plugin:http|fetch", { method: "GET", url: `http://127.0.0.1:${local.address().port}/away`, headers: [], body: null });
    const head = await app.invoke("plugin:http|fetch_send", { rid: rid.value });
    assert.equal(head.ok, false);
    assert.match(head.failure, /^url not allowed on the configured scope: http:\/\/127\.0\.0\.2:\d+\/stolen$/);
    assert.equal(other.connections, 0);
  });

  it("answers the app, path, window and clipboard operations the UI uses", async () => {
    assert.deepEqual(await app.invoke("plugin:app|name"), { ok: true, value: "Vantrel" });
    assert.deepEqual(await app.invoke("plugin:app|version"), { ok: true, value: "1.2.0" });
    assert.deepEqual(await app.invoke("plugin:path|resolve_directory", { directory: "Home" }), { ok: true, value: process.env.HOME ?? homedir() });
    assert.deepEqual(await app.invoke("plugin:path|join", { paths: ["/a/b", "../c", "d.md"] }), { ok: true, value: "/a/c/d.md" });
    assert.deepEqual(await app.invoke("plugin:window|set_title", { title: "Vantrel — ws" }), { ok: true, value: null });
    assert.deepEqual(await app.invoke("plugin:window|title"), { ok: true, value: "Vantrel — ws" });
    assert.deepEqual(await app.invoke("plugin:clipboard-manager|write_text", { text: "copied" }), { ok: true, value: null });
    const bad = await app.invoke("plugin:fs|read_text_file", {});
    assert.equal(bad.failure, "invalid args `path` for command `read_text_file`: command read_text_file missing required key path");
  });
});
