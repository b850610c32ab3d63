// The host under hostile and heavy input, through the real window: text the page cuts by
// length, stray surrogates and unreadable messages on the channel, a large binary read beside
// other commands, and watches across reloads.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { randomBytes } from "node:crypto";
import { join } from "node:path";
import { appPid, waitForDisk } from "./lib/app.mjs";
import { useApp, workspaceShown } from "./lib/suite.mjs";
import { fill, gone, goTo, press, shown } from "./lib/walk.mjs";

const emoji = "\u{1F600}";

/** Every markdown file under `dir`, with its text. */
function markdownUnder(dir) {
  const out = [];
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (entry.isFile() && entry.name.endsWith(".md")) {
      const path = join(entry.parentPath ?? entry.path, entry.name);
      out.push({ path, text: readFileSync(path, "utf8") });
    }
  }
  return out;
}

/** The paths the app's inotify instances watch, counted from their descriptors' info. */
function watchedPaths(pid) {
  let instances = 0;
  let watches = 0;
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    let target;
    try {
      target = readlinkSync(`/proc/${pid}/fd/${fd}`);
    } catch {
      continue;
    }
    if (target !== "anon_inode:inotify") continue;
    instances++;
    try {
      watches += readFileSync(`/proc/${pid}/fdinfo/${fd}`, "utf8").split("\n").filter((l) => l.startsWith("inotify wd:")).length;
    } catch {
      /* closed meanwhile */
    }
  }
  return { instances, watches };
}

describe("the host under hostile and heavy input", () => {
  const s = useApp("hostile", { seeded: true });

  it("saves a note whose first line has an emoji across character 80, titled without half of it", async () => {
    const { browser, ws } = s;
    await goTo(browser, "Plan", "Notes");
    await press(browser, "New note", ".tool-view");
    await shown(browser, ".note-modal");
    const marker = "second line of the straddling note";
    await fill(browser, "#note-body", `${"x".repeat(79)}${emoji} and on\n${marker}`);
    await press(browser, "Save note", ".note-modal");
    await gone(browser, ".note-modal", "the note dialog stayed open: the save failed");
    let saved;
    await waitForDisk(() => (saved = markdownUnder(ws).find((f) => f.text.includes(marker))), "the note was not written");
    assert.ok(saved.text.includes(`${"x".repeat(79)}${emoji} and on`), "the body keeps the whole emoji");
    assert.ok(!saved.text.includes("\ufffd"), "no replacement character was written");
    assert.match(saved.text, new RegExp(`title: "?${"x".repeat(79)}"?\\n`));
  });

  it("answers a call with a lone surrogate in an argument, and a message it cannot read as such", async () => {
    const { app, browser, ws } = s;
    const exists = await app.invoke("plugin:fs|exists", { path: join(ws, "a\ud83d.md") });
    assert.deepEqual(exists, { ok: true, value: false });
    const log = await app.invoke("git_log_file", { workspacePath: ws, file: "\ude00x.md", limit: 1 });
    assert.equal(log.ok, true, JSON.stringify(log));
    assert.deepEqual(log.value, []);

    const answer = await browser.executeAsync((done) => {
      window.webkit.messageHandlers.vantrel.postMessage("{not json").then(done, (e) => done(`rejected: ${e}`));
    });
    const reply = JSON.parse(answer);
    assert.equal(reply.ok, false);
    assert.match(reply.error, /^could not read the message: /);
    assert.doesNotMatch(reply.error, /refused/);
  });

  it("answers a command sent during a large binary read before the read", async () => {
    const { browser, ws } = s;
    const big = join(ws, "big.bin");
    const bytes = randomBytes(20 * 1024 * 1024);
    writeFileSync(big, bytes);
    await browser.setTimeout({ script: 120_000 });
    const order = await browser.executeAsync((path, done) => {
      const ipc = window.__vantrelIpc;
      const seen = [];
      const read = ipc.invoke("read_binary_file", { path }).then((list) => seen.push(`read ${list.length} ${list[0]} ${list[list.length - 1]}`));
      const other = ipc.invoke("read_settings", {}).then(() => seen.push("settings"));
      Promise.all([read, other]).then(() => done(seen), (e) => done([`failed: ${e}`]));
    }, big);
    assert.deepEqual(order, ["settings", `read ${bytes.length} ${bytes[0]} ${bytes[bytes.length - 1]}`]);
  });

  it("keeps one set of watches across reloads, and live reload works after them", async () => {
    const { browser, home, ws } = s;
    await goTo(browser, "Build", "Documents");
    await shown(browser, ".library .file-row", "the library listed nothing");
    const pid = appPid(home);
    const listed = async (round) => {
      const rel = `products/atlas/reload-${round}.md`;
      writeFileSync(join(ws, rel), `# Reload ${round}\n`);
      await shown(browser, `.library .file-row[data-relpath="${rel}"]`, `live reload missed ${rel} after reload ${round}`).catch((e) => {
        throw new Error(`${e.message}; watches ${JSON.stringify(watchedPaths(pid))}`);
      });
    };
    await listed(0);
    const before = watchedPaths(pid);
    assert.ok(before.instances <= 2, `the app holds ${before.instances} inotify instances`);
    for (let round = 1; round <= 3; round++) {
      await browser.refresh();
      await workspaceShown(browser, "Atlas");
      await goTo(browser, "Build", "Documents");
      // The new page starts its watch once it has listed the workspace; a file written before
      // that is in neither.
      await waitForDisk(() => watchedPaths(pid).watches >= before.watches, `the page did not watch the workspace again after reload ${round}`);
      await listed(round);
      const now = watchedPaths(pid);
      assert.equal(now.instances, before.instances, `after reload ${round}`);
      // New files are watched as the tree grows, never a second time per reload.
      assert.ok(now.watches <= before.watches + 2, `after reload ${round}: ${now.watches} watches, ${before.watches} before`);
    }
  });
});
