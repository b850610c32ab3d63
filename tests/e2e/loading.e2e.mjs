// Loading a workspace whose recursive watch takes long to set up (a large node_modules the
// library skips but the watch does not): the stored prompt cards are listed before the watch is
// in place, since the stores' files are read beside the document listing and not behind it.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { appPid, click, startApp, waitFor } from "./lib/app.mjs";

const TOP = 200;
const BELOW = 200;
const FOLDERS = TOP * (BELOW + 1);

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
  let root, home, ws, app;
  before(() => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-loading-")));
    ws = join(root, "Atlas");
    for (let i = 0; i < TOP; i++) for (let j = 0; j < BELOW; j++) mkdirSync(join(ws, "node_modules", `p${i}`, `d${j}`), { recursive: true });
    mkdirSync(join(ws, "docs"));
    for (let i = 0; i < 20; i++) writeFileSync(join(ws, "docs", `n${i}.md`), `# Note ${i}\n`);
    mkdirSync(join(ws, ".vantrel"));
    const cards = Array.from({ length: 4 }, (_, i) => ({ id: `c${i}`, title: `Stored card ${i}`, stage: "idea", order: i, prompt: "Check the plan." }));
    writeFileSync(join(ws, ".vantrel", "prompts.json"), JSON.stringify({ prompts: cards }, null, 2));
    home = join(root, "home");
    mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [], lastPath: ws }, version: 0 }) }),
    );
  });
  after(async () => {
    await app?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("lists the stored prompt cards before the watch is in place", async () => {
    app = await startApp({ home });
    const { browser } = app;
    const pid = appPid(home);
    await waitFor(browser, () => document.querySelector(".app-shell .crumb.proj")?.textContent === "Atlas", "the workspace shell was not shown");
    await click(browser, '.app-rail [aria-label="Build"]');
    await click(browser, '.app-rail [aria-label="Prompts"]');
    await waitFor(browser, () => document.querySelectorAll(".pb-card").length === 4, "the stored cards were not listed");
    const watchedThen = inotifyWatches(pid);
    assert.equal(await browser.execute(() => document.body.textContent.includes("No prompts yet")), false);
    // The watch does get in place afterwards, so the count above measured it.
    await browser.waitUntil(async () => inotifyWatches(pid) >= FOLDERS, { timeout: 60_000, interval: 100, timeoutMsg: "the watch never got in place" });
    assert.ok(watchedThen < FOLDERS / 2, `the cards were listed only after ${watchedThen} of ${FOLDERS} folders were watched`);
  });
});
