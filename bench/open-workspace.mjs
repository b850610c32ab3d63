// Opening a generated workspace of 5,000 documents, from choosing it on the launcher to an
// interactive shell, against the docs service's own listing of the same folder in the same
// page and run. Each round starts the app afresh on the launcher.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { median, startXvfb, watchLoad } from "./lib/common.mjs";
import { bundleEntry, callBench, checked, ensureSession, injectBundle } from "./lib/inject.mjs";

ensureSession();
const load = watchLoad();
const DOCS = Number(process.env.BENCH_DOCS ?? 5000);
const ROUNDS = Number(process.env.BENCH_RUNS ?? 5);

// A seeded workspace: 50 folders, frontmatter, headings, prose and wikilinks between documents.
function generate(root) {
  let seed = 7;
  const rand = () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 4294967296);
  const words = "alpha beta gamma delta context prompt release feature budget token graph search note plan rule draft".split(" ");
  const line = (n) => Array.from({ length: n }, () => words[Math.floor(rand() * words.length)]).join(" ");
  const types = ["rules", "plans", "arch", "adr", "notes"];
  for (let i = 0; i < DOCS; i++) {
    const folder = join(root, `area-${i % 50}`, i % 3 === 0 ? "deep" : "");
    mkdirSync(folder, { recursive: true });
    const links = Array.from({ length: 3 }, () => `[[doc-${Math.floor(rand() * DOCS)}]]`).join(" ");
    const body = Array.from({ length: 6 }, (_, p) => `## Part ${p}\n\n${line(40)} ${p === 2 ? links : ""}\n`).join("\n");
    writeFileSync(join(folder, `doc-${i}.md`), `---\ntitle: Doc ${i}\ntype: ${types[i % types.length]}\nstatus: draft\ntags: [${words[i % words.length]}]\n---\n# Doc ${i}\n\n${body}`);
  }
}

const work = mkdtempSync(join(tmpdir(), "vantrel-bench-open-"));
const ws = join(work, "big-workspace");
generate(ws);
const code = await bundleEntry("bench/entries/openWorkspace.ts");
const x = await startXvfb();
process.env.DISPLAY = x.display;
const { startApp } = await import("../tests/e2e/lib/app.mjs");

const home = join(work, "home");
const settings = join(home, "config", "com.vantrel.app");
const call = callBench;
const check = checked;

const opens = [];
const lists = [];
try {
  for (let round = 0; round < ROUNDS; round++) {
    // The launcher, not the last workspace: the recent is there, the last path is not.
    mkdirSync(settings, { recursive: true });
    const recents = [{ path: ws, name: "big-workspace", lastOpenedAt: Date.now() }];
    writeFileSync(join(settings, "settings.json"), JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents, lastPath: null }, version: 0 }) }));
    const app = await startApp({ home });
    try {
      await app.browser.setTimeout({ script: 600_000 });
      await app.browser.waitUntil(() => app.browser.execute(() => document.querySelectorAll(".proj-card").length === 1), { timeout: 15000 });
      await injectBundle(app.browser, code);
      // One listing first, so both measures read warm files.
      const warm = check(await call(app, "listMs", ws, 1));
      if (warm.count !== DOCS) throw new Error(`listed ${warm.count} of ${DOCS} documents`);
      opens.push(check(await call(app, "openMs", ws, DOCS)));
      lists.push(...check(await call(app, "listMs", ws, 2)).times);
      console.log(`round ${round + 1}: open ${opens.at(-1).toFixed(0)} ms, listing ${lists.slice(-2).map((t) => t.toFixed(0)).join(" ")} ms`);
    } finally {
      await app.stop();
    }
  }
} finally {
  x.stop();
  rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
const ratio = median(opens) / median(lists);
console.log(`documents: ${DOCS}`);
console.log(`open to interactive shell ms: ${opens.map((t) => t.toFixed(0)).join(" ")} (median ${median(opens).toFixed(0)})`);
console.log(`docs service listing ms: ${lists.map((t) => t.toFixed(0)).join(" ")} (median ${median(lists).toFixed(0)})`);
load.report();
console.log(`open-workspace: ratio=${ratio.toFixed(2)} goal<=1.5`);
