// The screenshot tour: every view, dialog, popover and menu of a workspace with real data, in a
// light and a dark theme, photographed into build/artifacts/tour/<theme>/ and checked at each
// stop by the style audit (tests/e2e/tour/audit.mjs) in the real window. The audit's findings of
// the whole tour are written beside the pictures (audit.txt) and fail the test together.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { ROOT, startApp, waitFor } from "./lib/app.mjs";
import { startCapturedDisplay } from "./tour/capture.mjs";
import { seedWorkspace } from "./tour/seed.mjs";
import { dialogControls, styleAudit } from "./tour/audit.mjs";
import { tourHelpers, tourStops } from "./tour/steps.mjs";

const ARTIFACTS = join(ROOT, "build", "artifacts", "tour");
const THEMES = [
  { id: "default", name: "light" },
  { id: "moonlight", name: "dark" },
];

describe("screenshot tour and style audit", () => {
  let root, home, app, display;
  before(async () => {
    root = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-tour-")));
    const ws = join(root, "Atlas");
    seedWorkspace(ws);
    home = mkdtempSync(join(tmpdir(), "vantrel-tour-home-"));
    mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [], lastPath: ws }, version: 0 }) }),
    );
    display = await startCapturedDisplay();
    app = await startApp({ home, env: { DISPLAY: display.display } });
    await waitFor(app.browser, () => document.querySelector(".app-shell .crumb.proj")?.textContent === "Atlas", "the workspace shell was not shown");
    // Only this tour's pictures: the multilingual tour saves its own beside them.
    for (const theme of THEMES) rmSync(join(ARTIFACTS, theme.name), { recursive: true, force: true });
  });
  after(async () => {
    await app?.stop();
    display?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("every stop looks finished in a light and a dark theme", async () => {
    const { browser } = app;
    const t = tourHelpers(browser);
    const platform = await browser.execute(() => navigator.platform);
    const rect = await browser.getWindowRect();
    const report = [];
    const faults = [];
    const tour = async (theme) => {
      const dir = join(ARTIFACTS, theme.name);
      mkdirSync(dir, { recursive: true });
      await chooseTheme(t, browser, theme.id);
      let n = 0;
      for (const stop of tourStops) {
        const file = `${String(++n).padStart(2, "0")}-${stop.name}.png`;
        const shot = (name) => display.stableScreenshot(join(dir, name), rect);
        try {
          await stop.run(t, browser);
          await t.settle();
        } catch (err) {
          await shot(file.replace(/\.png$/, "-failed.png"));
          throw new Error(`${theme.name} ${stop.name}: ${err.message}`);
        }
        await shot(file);
        const found = await browser.execute(styleAudit, platform);
        // A dialog left alone keeps its controls where they are.
        const first = await browser.execute(dialogControls);
        if (first) {
          await new Promise((r) => setTimeout(r, 300));
          const again = await browser.execute(dialogControls);
          for (const [key, box] of Object.entries(first.boxes)) {
            const now = again?.boxes[key];
            if (now && now.some((v, i) => Math.abs(v - box[i]) > 1)) found.push(`moved: ${first.name} "${key}": from ${box.join(",")} to ${now.join(",")}`);
          }
        }
        report.push(`${theme.name}/${file}: ${found.length ? "" : "ok"}`, ...found.map((f) => `  ${f}`));
        faults.push(...found.map((f) => `${theme.name} ${stop.name}: ${f}`));
      }
      await t.escape();
    };
    try {
      for (const theme of THEMES) await tour(theme);
    } finally {
      writeFileSync(join(ARTIFACTS, "audit.txt"), report.join("\n") + "\n");
    }
    assert.deepEqual(faults, [], `the style audit found faults (see ${join(ARTIFACTS, "audit.txt")})`);
  });
});

/** Picks the theme in Settings > Appearance, as a user would, and waits for the page to take it. */
async function chooseTheme(t, browser, id) {
  await t.escape();
  await t.go("Settings");
  await t.shown(".settings-modal");
  await t.click("Appearance", ".settings-nav");
  await t.waitUntil((v) => !!document.querySelector(`.settings-content select option[value="${v}"]`), "no theme choice", id);
  await browser.execute((v) => {
    const select = [...document.querySelectorAll(".settings-content select")].find((s) => [...s.options].some((o) => o.value === v));
    select.setAttribute("data-tour-theme", "");
  }, id);
  await (await browser.$("[data-tour-theme]")).selectByAttribute("value", id);
  await t.waitUntil((v) => document.documentElement.dataset.theme === v, `the theme ${id} was not applied`, id);
  await t.escape(".settings-modal");
}
