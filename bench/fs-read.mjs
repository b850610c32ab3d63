// Reading 5,000 small markdown files through the file-system plugin from the app's page, one
// call a file, against `cat` of the same files in the same run. Also shown: the same reads one
// after another, in lists of 64 files a call (as a workspace listing reads them), the bare
// channel (a plugin call that touches no file) and the webview's own message round trip (a
// message the host refuses unread), so a slow result says whether the disk side, the channel
// or the webview is the cost.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { median, useVirtualDisplay, watchLoad } from "./lib/common.mjs";

const FILES = 5000;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

const load = watchLoad();
const x = await useVirtualDisplay();
const { startApp } = await import("../tests/e2e/lib/app.mjs");

const work = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-bench-fs-")));
const ws = join(work, "ws");
const files = [];
let bytes = 0;
for (let i = 0; i < FILES; i++) {
  const dir = join(ws, `folder-${Math.floor(i / 100)}`);
  if (i % 100 === 0) mkdirSync(dir, { recursive: true });
  const text = `---\ntitle: Note ${i}\n---\n# Note ${i}\n\n${"Some words of a small markdown note. ".repeat(20 + (i % 30))}\n[[Note ${(i * 7) % FILES}]]\n`;
  const file = join(dir, `note-${i}.md`);
  writeFileSync(file, text);
  files.push(file);
  bytes += Buffer.byteLength(text);
}

const nowMs = () => Number(process.hrtime.bigint()) / 1e6;

function catOnce() {
  const start = nowMs();
  const r = spawnSync("cat", files, { maxBuffer: 1 << 30 });
  const ms = Math.round((nowMs() - start) * 10) / 10;
  if (r.status !== 0 || r.stdout.length !== bytes) throw new Error("cat did not read every file");
  return ms;
}

/** The files read from the page with `concurrency` calls in flight; `list` files a call when given. */
async function pageRead(app, concurrency, list = 0) {
  return app.browser.executeAsync(
    (paths, width, size, done) => {
      const ipc = window.__vantrelIpc;
      const start = performance.now();
      let next = 0;
      let chars = 0;
      const lane = async () => {
        while (next < paths.length) {
          if (size === 0) {
            chars += (await ipc.invoke("plugin:fs|read_text_file", { path: paths[next++] })).length;
            continue;
          }
          const some = paths.slice(next, (next += size));
          for (const text of await ipc.invoke("plugin:fs|read_text_file", { paths: some })) chars += text.length;
        }
      };
      Promise.all(Array.from({ length: width }, lane)).then(
        () => done({ ms: performance.now() - start, chars }),
        (err) => done({ error: String(err) }),
      );
    },
    files,
    concurrency,
    list,
  );
}

async function channelOnly(app) {
  return app.browser.executeAsync(
    (n, done) => {
      const ipc = window.__vantrelIpc;
      const start = performance.now();
      (async () => {
        for (let i = 0; i < n; i++) await ipc.invoke("plugin:app|name", {});
      })().then(() => done(performance.now() - start));
    },
    FILES,
  );
}

// The webview's own round trip: a message the host refuses at once, before any parsing.
async function webviewOnly(app) {
  return app.browser.executeAsync(
    (n, done) => {
      const handler = window.webkit.messageHandlers.vantrel;
      const start = performance.now();
      (async () => {
        for (let i = 0; i < n; i++) await handler.postMessage(0);
      })().then(() => done(performance.now() - start));
    },
    FILES,
  );
}

const cat = [];
const sequential = [];
const parallel = [];
const lists = [];
const channel = [];
const webview = [];
let app;
try {
  app = await startApp();
  const grant = await app.invoke("allow_workspace", { path: ws });
  if (!grant.ok) throw new Error(grant.failure);
  catOnce(); // warm the page cache for both sides
  const warm = await pageRead(app, 1);
  if (warm.error) throw new Error(warm.error);
  for (let i = 0; i < RUNS; i++) {
    cat.push(catOnce());
    const s = await pageRead(app, 1);
    const p = await pageRead(app, 16);
    const l = await pageRead(app, 4, 64); // as a listing reads: lists of 64 files, 4 calls in flight
    if (s.error || p.error || l.error) throw new Error(s.error ?? p.error ?? l.error);
    if (l.chars !== s.chars) throw new Error("the lists of files read other texts than the single reads");
    lists.push(Math.round(l.ms));
    sequential.push(Math.round(s.ms));
    parallel.push(Math.round(p.ms));
    channel.push(Math.round(await channelOnly(app)));
    webview.push(Math.round(await webviewOnly(app)));
  }
} finally {
  await app?.stop();
  x.stop();
  rmSync(work, { recursive: true, force: true });
}

const per = (ms) => ((ms * 1000) / FILES).toFixed(0);
console.log(`files: ${FILES}, bytes: ${bytes}`);
console.log(`cat ms: ${cat.join(" ")} (median ${median(cat)})`);
console.log(`page sequential ms: ${sequential.join(" ")} (median ${median(sequential)}, ${per(median(sequential))} us a file)`);
console.log(`page 16 in flight ms: ${parallel.join(" ")} (median ${median(parallel)}, ${per(median(parallel))} us a file)`);
console.log(`page lists of 64, 4 in flight ms: ${lists.join(" ")} (median ${median(lists)}, ${per(median(lists))} us a file)`);
console.log(`bare channel ms for ${FILES} calls: ${channel.join(" ")} (median ${median(channel)}, ${per(median(channel))} us a call)`);
console.log(`webview round trip ms for ${FILES} messages: ${webview.join(" ")} (median ${median(webview)}, ${per(median(webview))} us a message)`);
load.report();
// One call a file with 16 in flight: how the app reads files outside a listing.
console.log(`fs-read: ratio=${(median(parallel) / median(cat)).toFixed(2)} goal<=3`);
