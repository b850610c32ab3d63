// The window as a desktop user meets it with a real keyboard: modals that take focus and keep
// Tab inside, and Quit (Ctrl+Q) that first writes the edit still inside its autosave pause.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { appPid, sleep, waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { goTo, openFromLibrary, press, shown, typeAtEnd } from "./lib/walk.mjs";

// Keys pressed on the X display, as a keyboard would: the driver's keys go to the page and never
// reach the window's menu accelerators.
function xkey(keys) {
  const pressed = spawnSync("xdotool", ["key", "--clearmodifiers", keys], { encoding: "utf8" });
  assert.equal(pressed.status, 0, pressed.stderr);
}

/** Where focus is: inside the top dialog, and the label of the element holding it. */
const focusState = (browser) =>
  browser.execute(() => {
    const dialogs = [...document.querySelectorAll('[role="dialog"][aria-modal="true"], [role="dialog"], [role="alertdialog"]')];
    const top = dialogs.at(-1) ?? null;
    const el = document.activeElement;
    return {
      dialog: top?.getAttribute("aria-label") ?? null,
      inside: !!top && top.contains(el),
      what: el === document.body ? "body" : (el.getAttribute("aria-label") ?? el.textContent ?? el.tagName).trim().slice(0, 40),
      stops: top ? top.querySelectorAll("button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), a[href], [tabindex]:not([tabindex='-1'])").length : 0,
    };
  });

/** Marks the element that has focus now, to tell later whether focus came back to it. */
const markOpener = (browser) => browser.execute(() => document.activeElement.setAttribute("data-opener", ""));
const focusIsOpener = (browser) => browser.execute(() => document.activeElement?.hasAttribute("data-opener") ?? false);

/**
 * The modal has focus as it opens, Tab and Shift+Tab through more stops than it has never
 * leave it, and Escape gives focus back to the opener.
 */
async function keyboardWalk(browser, name) {
  await waitFor(browser, () => {
    const top = [...document.querySelectorAll('[role="dialog"], [role="alertdialog"]')].at(-1);
    return !!top && top.contains(document.activeElement);
  }, `${name} did not take focus as it opened`);
  const { stops } = await focusState(browser);
  for (const key of [["Tab"], ["Shift", "Tab"]]) {
    for (let i = 0; i <= Math.min(stops, 40) + 1; i++) {
      await browser.keys(key);
      const state = await focusState(browser);
      assert.ok(state.inside, `${key.join("+")} left ${name} for ${state.what}`);
    }
  }
  await browser.keys(["Escape"]);
  await waitFor(browser, () => document.activeElement?.hasAttribute("data-opener"), `focus did not go back to what opened ${name}`);
  await browser.execute(() => document.querySelectorAll("[data-opener]").forEach((e) => e.removeAttribute("data-opener")));
}

/**
 * The controls under `scopes` that a user cannot reach: outside the window, or hidden under
 * something else at their centre (cut off by a box too small for them).
 */
const unreachable = (browser, scopes) =>
  browser.execute((list) => {
    const out = [];
    for (const scope of list) {
      for (const el of document.querySelectorAll(`${scope} button, ${scope} select, ${scope} input`)) {
        const r = el.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) continue;
        const name = `${scope} "${(el.getAttribute("aria-label") ?? el.textContent).trim().slice(0, 24)}"`;
        if (r.left < 0 || r.top < 0 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5) {
          out.push(`${name} outside the window`);
          continue;
        }
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (!hit || !(el === hit || el.contains(hit))) out.push(`${name} covered by ${hit?.className ?? "nothing"}`);
      }
    }
    return out;
  }, scopes);

/** The ids of the windows shown on the display now (a popped-up menu is one of them). */
function shownWindows() {
  const list = spawnSync("xwininfo", ["-root", "-children", "-int"], { encoding: "utf8" }).stdout;
  const ids = [...list.matchAll(/^\s+(\d+) /gm)].map((m) => m[1]);
  return ids.filter((id) => /IsViewable/.test(spawnSync("xwininfo", ["-id", id], { encoding: "utf8" }).stdout));
}

/** Right-clicks the middle of the element `selector` with the real pointer; says whether a menu popped up. */
async function rightClickOpensMenu(browser, selector) {
  const at = await browser.execute((sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return { x: r.left + Math.min(40, r.width / 2), y: r.top + Math.min(20, r.height / 2), chrome: window.outerHeight - window.innerHeight };
  }, selector);
  const win = await browser.getWindowRect();
  // Hovered first: a tooltip the hover brings up is a window too, and must not count as a menu.
  spawnSync("xdotool", ["mousemove", String(Math.round(win.x + at.x)), String(Math.round(win.y + at.chrome + at.y))]);
  await sleep(1200);
  const before = new Set(shownWindows());
  spawnSync("xdotool", ["click", "3"]);
  let popped = false;
  for (const end = Date.now() + 1500; Date.now() < end && !popped; await sleep(100)) popped = shownWindows().some((id) => !before.has(id));
  if (popped) xkey("Escape");
  for (const end = Date.now() + 3000; Date.now() < end && shownWindows().some((id) => !before.has(id)); ) await sleep(100);
  return popped;
}

describe("desktop: keyboard and quitting", () => {
  const s = useApp("desktop", {
    open: "Handbook",
    files: { "Handbook/a.md": "# A\n\nFirst line.\n" },
  });

  it("each modal takes focus, keeps Tab inside and gives focus back: Settings, Help, palette, Compose context, New prompt", async () => {
    const { browser } = s;
    const focusButton = (scope, label) =>
      browser.execute(
        (sc, l) => {
          const b = [...document.querySelectorAll(`${sc} button`)].find((x) => x.getAttribute("aria-label") === l || x.textContent.trim() === l);
          if (!b) throw new Error(`no button ${l}`);
          b.focus();
        },
        scope,
        label,
      );

    await focusButton(".app-rail", "Settings");
    await markOpener(browser);
    await browser.keys(["Enter"]);
    await shown(browser, '[role="dialog"][aria-label="Settings"], .settings-modal', "Settings did not open");
    await keyboardWalk(browser, "Settings");

    await focusButton(".app-rail", "Settings");
    await markOpener(browser);
    xkey("F1");
    await shown(browser, '[role="dialog"][aria-label="Help & documentation"]', "F1 did not open the help");
    await keyboardWalk(browser, "Help");

    await focusButton(".topbar", "Compose context");
    await markOpener(browser);
    await browser.keys(["Enter"]);
    await shown(browser, '[role="dialog"][aria-label="Compose context"]', "the composer did not open");
    await keyboardWalk(browser, "Compose context");

    await focusButton(".app-rail", "Settings");
    await markOpener(browser);
    await browser.keys(["Control", "k"]);
    await browser.keys(["Control"]);
    await shown(browser, '[role="dialog"][aria-label="Command palette"]', "Ctrl+K did not open the palette");
    await keyboardWalk(browser, "the palette");

    await goTo(browser, "Build", "Prompts");
    await waitFor(browser, () => [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "New prompt"), "the prompt board was not shown");
    await focusButton("body", "New prompt");
    await markOpener(browser);
    await browser.keys(["Enter"]);
    await shown(browser, '[role="dialog"][aria-label="New prompt"]', "New prompt did not open");
    await keyboardWalk(browser, "New prompt");
    assert.equal(await focusIsOpener(browser), false);
  });

  it("at the minimum size (880 x 600) every control of the rail, bars and editor is reachable, and Split fits", async () => {
    const { browser } = s;
    await browser.setWindowSize(880, 600);
    await waitFor(browser, () => innerWidth <= 900 && innerHeight <= 620, "the window did not shrink");
    await goTo(browser, "Build", "Documents");
    await openFromLibrary(browser, "a.md");
    await press(browser, "Split", ".mode-switch");
    await shown(browser, ".editor-split", "Split did not show");
    const sizes = await browser.execute(() => {
      const width = (sel) => document.querySelector(sel)?.getBoundingClientRect().width ?? 0;
      const rail = document.querySelector(".app-rail");
      const line = document.querySelector(".statusline");
      return {
        source: width(".editor-split > :first-child"),
        preview: width(".editor-split > :nth-child(2)"),
        railScrolls: rail.scrollHeight > rail.clientHeight + 1,
        lineClipped: line.scrollWidth > line.clientWidth + 1,
      };
    });
    assert.ok(sizes.source >= 300, `the source column is ${sizes.source}px wide`);
    assert.ok(sizes.preview === 0 || sizes.preview >= 300, `the preview column is ${sizes.preview}px wide`);
    assert.equal(sizes.lineClipped, false, "the status line is cut off");
    assert.equal(sizes.railScrolls, false, "the rail scrolls");
    assert.deepEqual(await unreachable(browser, [".app-rail", ".topbar", ".editor-bar", ".statusline"]), []);
    for (const space of ["Home", "Plan", "Analyze"]) {
      await goTo(browser, space);
      assert.deepEqual(await unreachable(browser, [".app-rail", ".topbar", ".statusline"]), [], `in ${space}`);
    }
    await browser.setWindowSize(1280, 832);
  });

  it("a right-click opens no browser menu on the page, and the edit menu in a text field", async () => {
    const { browser } = s;
    await browser.setWindowSize(1280, 832);
    await goTo(browser, "Build", "Documents");
    await openFromLibrary(browser, "a.md");
    assert.equal(await rightClickOpensMenu(browser, ".library"), false, "a right-click on the library opened a menu");
    assert.equal(await rightClickOpensMenu(browser, ".editor-bar"), false, "a right-click on the editor bar opened a menu");
    await press(browser, "Source", ".mode-switch");
    await shown(browser, ".editor .cm-content", "no source editor");
    assert.equal(await rightClickOpensMenu(browser, ".editor .cm-content"), true, "a right-click in the source opened no edit menu");
  });

  it("the window's menu bar takes the dark variant with a dark theme and the light one back", async () => {
    const { app, browser } = s;
    const choose = async (id) => {
      await press(browser, "Settings", ".app-rail");
      await shown(browser, ".settings-modal", "Settings did not open");
      await press(browser, "Appearance", ".settings-nav");
      await waitFor(browser, (v) => !!document.querySelector(`.settings-content select option[value="${v}"]`), "no theme choice", id);
      await browser.execute((v) => {
        const select = [...document.querySelectorAll(".settings-content select")].find((x) => [...x.options].some((o) => o.value === v));
        Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, v);
        select.dispatchEvent(new Event("change", { bubbles: true }));
      }, id);
      await waitFor(browser, (v) => document.documentElement.dataset.theme === v, `the theme ${id} was not applied`, id);
      await browser.keys(["Escape"]);
    };
    const chrome = async (want) => {
      const deadline = Date.now() + 10000;
      let got;
      while (Date.now() < deadline && (got = (await app.invoke("plugin:window|theme")).value) !== want) await sleep(50);
      assert.equal(got, want);
    };
    await choose("moonlight");
    await chrome("dark");
    await choose("default");
    await chrome("light");
  });

  it("Ctrl+Q inside the autosave pause writes the typed text before the app ends", async () => {
    const { browser, ws, home } = s;
    const file = join(ws, "a.md");
    await goTo(browser, "Build", "Documents");
    await openFromLibrary(browser, "a.md");
    const pid = appPid(home);
    await typeAtEnd(browser, "Typed before quitting");
    assert.ok(!readFileSync(file, "utf8").includes("Typed before quitting"), "the autosave wrote before the quit; the pause was missed");
    xkey("ctrl+q");
    await waitForDisk(() => readFileSync(file, "utf8").includes("Typed before quitting"), "the text typed in the pause was not written");
    // The app ends once its last window has closed.
    const deadline = Date.now() + 15000;
    const alive = () => {
      try {
        process.kill(pid, 0);
        return true;
      } catch {
        return false;
      }
    };
    while (alive() && Date.now() < deadline) await sleep(50);
    assert.equal(alive(), false, "Ctrl+Q did not end the app");
  });
});


