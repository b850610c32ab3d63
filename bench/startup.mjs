// Start-up: time from process start to the app page's first paint, against a bare WebKitGTK
// window loading one page of the same size, measured alternately in one run.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { median, nowMs, startXvfb, watchLoad } from "./lib/common.mjs";

const ROOT = resolve(import.meta.dirname, "..");
const APP = join(ROOT, "build/vantrel");
const BARE = join(ROOT, "build/bench-bare-webview");
const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const load = watchLoad();

// A page as large as the app's entry page and its initial script and style sheet.
const dist = join(ROOT, "dist");
let bytes = statSync(join(dist, "index.html")).size;
const html = readFileSync(join(dist, "index.html"), "utf8");
for (const m of html.matchAll(/(?:src|href)="\/(assets\/[^"]+\.(?:js|css))"/g)) bytes += statSync(join(dist, m[1])).size;
const work = mkdtempSync(join(tmpdir(), "vantrel-bench-"));
const page = join(work, "page.html");
const filler = "x".repeat(Math.max(0, bytes - 200));
writeFileSync(page, `<!doctype html><html><body><h1>Vantrel</h1><script>/*${filler}*/</script></body></html>`);

// One start: resolves the time to the first paint once the program has exited again, so that
// no two instances ever overlap (an instance still shutting down slows the next one's start and
// shares its data folders). The mark is read from whole lines only: a chunk may end inside the
// number. A program that ends without painting fails at once, with what it said.
function once(cmd, args, env) {
  return new Promise((ok, fail) => {
    const start = nowMs();
    const child = spawn(cmd, args, { env, stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    let err = "";
    let painted = null;
    const timer = setTimeout(() => child.kill("SIGKILL"), 30000);
    child.stdout.on("data", (d) => {
      out += d;
      const m = /^first-paint (\d+)$/m.exec(out);
      if (m && painted === null) {
        painted = Number(m[1]) - start;
        child.kill("SIGTERM");
      }
    });
    child.stderr.on("data", (d) => (err = (err + d).slice(-2000)));
    child.on("error", (e) => {
      clearTimeout(timer);
      fail(new Error(`${cmd} could not start: ${e.message}`));
    });
    child.on("close", (code, signal) => {
      clearTimeout(timer);
      if (painted !== null) ok(painted);
      else fail(new Error(`${cmd} ended without painting (code ${code}, signal ${signal}): ${err.trim().slice(-500)}`));
    });
  });
}

const x = await startXvfb();
const env = {
  ...process.env,
  DISPLAY: x.display,
  XDG_CONFIG_HOME: join(work, "config"),
  XDG_DATA_HOME: join(work, "data"),
  VANTREL_STARTUP_PROBE: "1",
  NO_AT_BRIDGE: "1",
};
const app = [];
const bare = [];
try {
  await once(BARE, [page], env); // warm the caches of both once
  await once(APP, [], env);
  for (let i = 0; i < RUNS; i++) {
    bare.push(await once(BARE, [page], env));
    app.push(await once(APP, [], env));
  }
} finally {
  x.stop();
}
const ratio = median(app) / median(bare);
console.log(`page bytes: ${bytes}`);
console.log(`bare webview first paint ms: ${bare.join(" ")} (median ${median(bare)})`);
console.log(`vantrel first paint ms: ${app.join(" ")} (median ${median(app)})`);
load.report();
console.log(`startup: ratio=${ratio.toFixed(2)} goal<=1.5`);
