// The UI spine in the real window: start-up, the settings file across restarts, the toast and
// the confirm dialog of an unreadable settings file, offline fonts, and the six themes.
import { after, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { ROOT, startApp, waitFor, waitForDisk, waitForPage } from "./lib/app.mjs";

const THEMES = ["default", "paper", "contrast-light", "moonlight", "black", "contrast-dark"];
const DARK = new Set(["moonlight", "black", "contrast-dark"]);
const ARTIFACTS = join(ROOT, "tests/e2e/artifacts");

const envelope = (state) => JSON.stringify({ state, version: 0 });
const settingsPath = (home) => join(home, "config", "com.vantrel.app", "settings.json");
function writeSettings(home, object) {
  mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
  writeFileSync(settingsPath(home), typeof object === "string" ? object : JSON.stringify(object));
}
const readSettings = (home) => JSON.parse(readFileSync(settingsPath(home), "utf8"));

async function rootAttributes(browser) {
  return browser.execute(() => ({
    theme: document.documentElement.getAttribute("data-theme"),
    dark: document.documentElement.getAttribute("data-dark"),
    accent: document.documentElement.style.getPropertyValue("--accent"),
  }));
}

// The webview's snapshot waits for a new frame, and an idle page draws none: a tiny, invisible,
// running animation keeps frames coming while the screenshot is taken.
async function screenshot(browser, path) {
  await browser.execute(() => {
    const tick = document.createElement("div");
    tick.id = "e2e-frame-tick";
    tick.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;opacity:.99";
    tick.animate([{ opacity: 0.98 }, { opacity: 0.99 }], { duration: 100, iterations: Infinity, direction: "alternate" });
    document.body.appendChild(tick);
  });
  try {
    await browser.saveScreenshot(path);
  } finally {
    await browser.execute(() => document.getElementById("e2e-frame-tick")?.remove());
  }
}

const waitForFile = (path, test) =>
  waitForDisk(() => existsSync(path) && test(JSON.parse(readFileSync(path, "utf8"))), `${path} did not reach the expected state`);

describe("UI spine", () => {
  const homes = [];
  const newHome = () => {
    const home = mkdtempSync(join(tmpdir(), "vantrel-spine-"));
    homes.push(home);
    return home;
  };
  after(() => homes.forEach((h) => rmSync(h, { recursive: true, force: true })));

  it("boots into the frame with the default appearance and writes the settings once hydrated", async () => {
    const home = newHome();
    const app = await startApp({ home });
    try {
      await waitFor(app.browser, () => !!document.querySelector("#root .app-root"), "the app root did not render");
      assert.deepEqual(await rootAttributes(app.browser), { theme: "default", dark: null, accent: "var(--sage-500)" });
      assert.equal(await app.browser.getTitle(), "Vantrel");
      await waitForFile(settingsPath(home), (s) => "vantrel-workspace" in s);
      assert.deepEqual(Object.keys(readSettings(home)), ["vantrel-workspace"]);
    } finally {
      await app.stop();
    }
  });

  it("keeps settings.json across a restart, unknown members included", async () => {
    const home = newHome();
    writeSettings(home, { "from-elsewhere": { keep: true }, "vantrel-theme": envelope({ theme: "moonlight", accent: "coral" }) });
    for (let run = 0; run < 2; run++) {
      const app = await startApp({ home });
      try {
        await waitFor(app.browser, () => document.documentElement.getAttribute("data-theme") === "moonlight", "the stored theme was not applied");
        assert.deepEqual(await rootAttributes(app.browser), { theme: "moonlight", dark: "1", accent: "var(--coral-500)" });
        await waitForFile(settingsPath(home), (s) => "vantrel-workspace" in s);
        const saved = readSettings(home);
        assert.deepEqual(Object.keys(saved), ["from-elsewhere", "vantrel-theme", "vantrel-workspace"]);
        assert.deepEqual(saved["from-elsewhere"], { keep: true });
      } finally {
        await app.stop();
      }
    }
  });

  it("shows a toast and a confirm for an unreadable settings file, and keeps its text on Start fresh", async () => {
    const home = newHome();
    const broken = '{"vantrel-theme": "{broken';
    writeSettings(home, broken);
    const app = await startApp({ home });
    try {
      const { browser } = app;
      // One look for the toast and its text: under load it can leave between two separate looks.
      await waitFor(
        browser,
        () => [...document.querySelectorAll(".toast")].some((t) => /settings file couldn't be read/.test(t.textContent ?? "")),
        "no toast saying the settings file couldn't be read",
      );
      await waitFor(browser, () => !!document.querySelector('[role="alertdialog"]'), "no confirm dialog was shown");
      assert.equal(readFileSync(settingsPath(home), "utf8"), broken);
      mkdirSync(ARTIFACTS, { recursive: true });
      await screenshot(browser, join(ARTIFACTS, "ui-spine-confirm.png"));
      const focused = await browser.execute(() => document.activeElement?.textContent ?? "");
      assert.match(focused, /Start fresh/);
      await browser.execute(() => document.activeElement.click());
      await waitForFile(settingsPath(home), (s) => Object.keys(s).some((k) => k.startsWith("settings.json.corrupt-")));
      const saved = readSettings(home);
      const kept = Object.keys(saved).find((k) => k.startsWith("settings.json.corrupt-"));
      assert.equal(saved[kept], broken);
      assert.ok("vantrel-workspace" in saved);
    } finally {
      await app.stop();
    }
  });

  it("loads the three font families from the app itself", async () => {
    const app = await startApp({ home: newHome() });
    try {
      const result = await app.browser.executeAsync((done) => {
        const faces = ['16px "Space Grotesk Variable"', 'italic 16px "Spectral"', '600 16px "Spectral"', '16px "JetBrains Mono Variable"'];
        Promise.all(faces.map((f) => document.fonts.load(f, "Vantrel"))).then(
          (loaded) => {
            const families = new Set();
            document.fonts.forEach((face) => face.status === "loaded" && families.add(face.family.replace(/["']/g, "")));
            const urls = performance.getEntriesByType("resource").map((e) => e.name).filter((n) => /\.woff2?$/.test(n));
            done({
              loaded: loaded.map((l) => l.length),
              checks: faces.map((f) => document.fonts.check(f, "Vantrel")),
              families: [...families].sort(),
              foreign: urls.filter((u) => !u.startsWith(location.origin)),
            });
          },
          (err) => done({ error: String(err) }),
        );
      });
      assert.equal(result.error, undefined);
      assert.ok(result.loaded.every((n) => n > 0), `faces loaded: ${result.loaded}`);
      assert.deepEqual(result.checks, [true, true, true, true]);
      assert.deepEqual(result.families, ["JetBrains Mono Variable", "Space Grotesk Variable", "Spectral"]);
      assert.deepEqual(result.foreign, []);
    } finally {
      await app.stop();
    }
  });

  it("draws the frame in all six themes", async () => {
    mkdirSync(ARTIFACTS, { recursive: true });
    for (const theme of THEMES) {
      const home = newHome();
      writeSettings(home, { "vantrel-theme": envelope({ theme }) });
      const app = await startApp({ home });
      try {
        const { browser } = app;
        await waitFor(
          browser,
          (t) => document.documentElement.getAttribute("data-theme") === t && !!document.querySelector(".launcher"),
          `theme ${theme} not applied`,
          theme,
        );
        assert.equal((await rootAttributes(browser)).dark, DARK.has(theme) ? "1" : null);
        await browser.executeAsync((done) => document.fonts.ready.then(() => done(true)));
        await screenshot(browser, join(ARTIFACTS, `ui-spine-theme-${theme}.png`));
      } finally {
        await app.stop();
      }
    }
  });
});
