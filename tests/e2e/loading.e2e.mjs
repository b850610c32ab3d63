// Loading a large workspace (1,500 generated notes, and a node_modules the library skips but the
// recursive watch does not): the stored prompt cards are listed before the watch is in place,
// since the stores' files are read beside the document listing and not behind the watch.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { generateNotesWorkspace } from "../../bench/lib/notes-workspace.mjs";
import { appPid, startApp } from "./lib/app.mjs";

const TOP = 50;
const BELOW = 200;

function countFolders(folder) {
  let n = 1;
  for (const entry of readdirSync(folder, { withFileTypes: true })) if (entry.isDirectory()) n += countFolders(join(folder, entry.name));
  return n;
}

/** The inotify watches the process holds, over all its inotify descriptors. */
function inotifyWatches(pid) {
  let count = 0;
  for (const fd of readdirSync(`/proc/${pid}/fdinfo`)) {
    try {
      count += readFileSync(`/proc/${pid}/fdinfo/${fd}`, "utf8")
        .split("\n")
        .filter((line) => line.startsWith("inotify wd:")).length;
    } catch {
      /* closed meanwhile */
    }
  }
  return count;
}

describe("a workspace whose watch is slow to set up", () => {
  let root, home, ws, app, folders;
  before(() => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-loading-")));
    ws = join(root, "Atlas");
    for (let i = 0; i < TOP; i++) for (let j = 0; j < BELOW; j++) mkdirSync(join(ws, "node_modules", `p${i}`, `d${j}`), { recursive: true });
    generateNotesWorkspace({ root: ws, count: 1500, seed: 3 });
    mkdirSync(join(ws, ".vantrel"), { recursive: true });
    // The product and its choice are stored, so the board can show the cards as soon as they are read.
    mkdirSync(join(ws, ".vantrel", "products", "atlas"), { recursive: true });
    const product = { id: "p1", name: "Atlas", slug: "atlas", color: "var(--sage-500)", order: 0, status: "active", createdAt: 1, docRoot: "" };
    writeFileSync(join(ws, ".vantrel", "products", "atlas", "settings.json"), JSON.stringify(product, null, 2));
    const cards = Array.from({ length: 4 }, (_, i) => ({ id: `c${i}`, productId: "p1", title: `Stored card ${i}`, stage: "idea", order: i, prompt: "Check the plan." }));
    writeFileSync(join(ws, ".vantrel", "prompts.json"), JSON.stringify({ prompts: cards }, null, 2));
    home = join(root, "home");
    mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({
        "vantrel-workspace": JSON.stringify({ state: { recents: [], lastPath: ws }, version: 0 }),
        "vantrel-active-product": JSON.stringify({ state: { byWorkspace: { [ws]: "p1" } }, version: 0 }),
      }),
    );
    folders = countFolders(ws);
  });
  after(async () => {
    await app?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("lists the stored prompt cards before the watch is in place", async () => {
    app = await startApp({ home });
    const { browser } = app;
    const pid = appPid(home);
    // The board is asked for in the page, in the first frames that offer it, as a user's clicks
    // would; the driver's own clicks, a round trip each, could come after the listing had ended.
    await browser.execute(() => {
      let step = 0;
      const look = () => {
        const next = document.querySelector(`.app-rail [aria-label="${["Build", "Prompts"][step]}"]`);
        if (step < 2 && next) {
          next.click();
          step++;
        }
        if (document.querySelectorAll(".pb-card").length === 4) window.__cardsListedAt = performance.timeOrigin + performance.now();
        else requestAnimationFrame(look);
      };
      look();
    });
    // The watches are counted all along, so the count is the one of the moment the cards were
    // drawn rather than of the driver's next look (the watch adds some hundred folders a millisecond).
    const counts = [];
    let counting = true;
    const counted = (async () => {
      while (counting) {
        counts.push({ at: Date.now(), watches: inotifyWatches(pid) });
        await new Promise((resolve) => setTimeout(resolve, 2));
      }
    })();
    try {
      await browser.waitUntil(() => browser.execute(() => window.__cardsListedAt ?? null), { timeout: 15000, interval: 10, timeoutMsg: "the stored cards were not listed" });
    } finally {
      counting = false;
      await counted;
    }
    const listedAt = await browser.execute(() => window.__cardsListedAt);
    const watchedThen = counts.filter((c) => c.at <= listedAt).pop()?.watches ?? 0;
    assert.equal(await browser.execute(() => document.querySelector(".app-shell .crumb.proj")?.textContent), "Atlas");
    assert.equal(await browser.execute(() => document.body.textContent.includes("No prompts yet")), false);
    // The watch does get in place afterwards, so the count above measured it.
    await browser.waitUntil(async () => inotifyWatches(pid) >= folders, { timeout: 120_000, interval: 100, timeoutMsg: "the watch never got in place" });
    assert.ok(watchedThen < folders / 2, `the cards were listed only after ${watchedThen} of ${folders} folders were watched`);
  });
});
