// Steps a user takes in the real window, shared by the suites that walk the help's flows: each
// finds its control by the words on screen (a button's text, a menu item's label) where it can,
// so a renamed button fails the walk the way it would confuse a reader of the help.
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { click, clickButton, waitFor } from "./app.mjs";

/** A private home (`folder`, else a new temporary one) whose settings hold `stores` (name -> persisted state). */
export function homeWith(stores, folder = mkdtempSync(join(tmpdir(), "vantrel-walk-home-"))) {
  mkdirSync(join(folder, "config", "com.vantrel.app"), { recursive: true });
  const settings = Object.fromEntries(Object.entries(stores).map(([name, state]) => [name, JSON.stringify({ state, version: 0 })]));
  writeFileSync(join(folder, "config", "com.vantrel.app", "settings.json"), JSON.stringify(settings));
  return folder;
}

export const readJson = (path) => JSON.parse(readFileSync(path, "utf8"));
/** The records of a workspace list file such as `.vantrel/tasks.json` ({ items: [...] }). */
export const listOnDisk = (ws, name, key = "items") => readJson(join(ws, ".vantrel", `${name}.json`))[key];

export const shown = (browser, selector, message = `${selector} was not shown`) =>
  waitFor(browser, (s) => !!document.querySelector(s)?.getClientRects().length, message, selector);
export const gone = (browser, selector, message = `${selector} stayed open`) => waitFor(browser, (s) => !document.querySelector(s), message, selector);
export const toasts = (browser) => browser.execute(() => [...document.querySelectorAll(".toast")].map((t) => t.textContent.trim()));
/**
 * Waits for a toast matching `pattern`, on screen or shown since the last `press`: a toast lives
 * 2.6 s, and a slow turn of the driver can come after it has gone.
 */
export const toastShown = (browser, pattern) =>
  waitFor(
    browser,
    (p) => [...document.querySelectorAll(".toast")].map((t) => t.textContent).concat(window.__walkToasts?.seen ?? []).some((t) => new RegExp(p).test(t)),
    `no toast like ${pattern}`,
    pattern.source ?? pattern,
  );

/**
 * Presses the visible control under `scope` (a button, tab, menu item or link) whose text, label
 * or tooltip is `text`, waiting until there is an enabled one.
 */
export const press = (browser, text, scope = "body") =>
  waitFor(
    browser,
    (t, s) => {
      const said = (b) => [b.textContent.trim().replace(/\s+/g, " "), b.getAttribute("aria-label"), b.getAttribute("data-tip")];
      const found = [...document.querySelectorAll(`${s} button, ${s} [role="tab"], ${s} [role="menuitem"], ${s} a, ${s} [role="button"]`)].find(
        (b) => b.getClientRects().length && said(b).includes(t),
      );
      // A disabled one is waited on: it is enabled once what it needs has arrived.
      if (!found || found.disabled) return false;
      // The toasts shown from here on are kept for `toastShown`.
      if (!window.__walkToasts) {
        const record = { seen: [] };
        new MutationObserver(() => {
          for (const t of document.querySelectorAll(".toast")) if (!record.seen.includes(t.textContent)) record.seen.push(t.textContent);
        }).observe(document.body, { childList: true, subtree: true, characterData: true });
        window.__walkToasts = record;
      }
      window.__walkToasts.seen = [];
      found.click();
      return true;
    },
    `no enabled "${text}" to press in ${scope}`,
    text,
    scope,
  );

/** Rail space (Home, Plan, Build, Analyze) and, when given, one of its tools. */
export async function goTo(browser, space, tool) {
  await press(browser, space, ".app-rail");
  if (tool) await press(browser, tool, ".app-rail");
}

/** Opens the document `relpath` from the library, as a click on its row does. */
export async function openFromLibrary(browser, relpath) {
  await shown(browser, `.library .file-row[data-relpath="${relpath}"]`, `the library did not list ${relpath}`);
  // As a reader waits for the edit before to be saved: until then the open asks whether to discard it.
  await waitFor(browser, () => !document.querySelector(".statusline")?.textContent.includes("Unsaved changes"), "the open document's edits were not saved");
  await browser.execute((rel) => {
    const row = document.querySelector(`.library .file-row[data-relpath="${CSS.escape(rel)}"]`);
    row.dispatchEvent(new PointerEvent("pointerdown", { button: 0, bubbles: true, clientX: 5, clientY: 5 }));
    window.dispatchEvent(new PointerEvent("pointerup", { button: 0, bubbles: true, clientX: 5, clientY: 5 }));
  }, relpath);
  await waitFor(browser, (rel) => document.querySelector(".editor[data-relpath]")?.getAttribute("data-relpath") === rel, `${relpath} did not open`, relpath);
}

/** Opens the row menu of the document `relpath` in the library and picks `label`. */
export async function rowAction(browser, relpath, label) {
  await browser.execute((rel) => {
    const row = document.querySelector(`.library .file-row[data-relpath="${CSS.escape(rel)}"]`);
    if (!row) throw new Error(`no row for ${rel}`);
    row.querySelector('[aria-label="More actions"]').click();
  }, relpath);
  await shown(browser, '.row-menu[role="menu"]', "the row menu did not open");
  await press(browser, label, ".row-menu");
}

/** Types `text` into the open prompt dialog and presses its confirm button. */
export const answerPrompt = (browser, text) =>
  browser.execute((t) => {
    const input = document.querySelector('[role="dialog"] .dialog-body input.input');
    // React sees a change only through the element's own value setter and an input event.
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, t);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    setTimeout(() => document.querySelector('[role="dialog"] .btn-primary').click(), 0);
  }, text);

/** Sets a text field found by `selector` as typing would, for fields that keystrokes reach slowly. */
export const fill = (browser, selector, text) =>
  browser.execute(
    (s, t) => {
      const input = document.querySelector(s);
      if (!input) throw new Error(`nothing matches ${s}`);
      const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, "value").set.call(input, t);
      input.dispatchEvent(new Event("input", { bubbles: true }));
    },
    selector,
    text,
  );

/** A real pointer click (press and release) on the first visible element `selector` finds whose text holds `text`. */
export async function pointerClick(browser, selector, text = "") {
  await waitFor(
    browser,
    (s, t) => {
      const el = [...document.querySelectorAll(s)].find((e) => e.getClientRects().length && e.textContent.includes(t));
      if (!el) return false;
      document.querySelectorAll("[data-walk-target]").forEach((e) => e.removeAttribute("data-walk-target"));
      el.setAttribute("data-walk-target", "");
      return true;
    },
    `nothing like ${selector} "${text}" to click`,
    selector,
    text,
  );
  await (await browser.$("[data-walk-target]")).click();
}

/**
 * Puts the caret at the end of the open document's source (switching the editor to Source when
 * it is not showing it) and types `keys`: texts are typed a character at a time, names of keys
 * ("Enter") are pressed as they are.
 */
export async function typeAtEnd(browser, keys) {
  if (!(await browser.execute(() => !!document.querySelector(".editor .cm-content")))) await press(browser, "Source", ".mode-switch");
  await shown(browser, ".editor .cm-content", "no source editor");
  // Focused from the page: a toast over the editor would take a pointer click.
  await browser.execute(() => document.querySelector(".editor .cm-content").focus());
  await browser.keys(["Control", "End"]);
  await browser.keys(["Control"]);
  // One action per key: the driver drops the second of two equal keys sent in one action.
  const list = typeof keys === "string" ? [...keys] : keys.flatMap((k) => (/^[A-Z][a-z]+$/.test(k) ? [k] : [...k]));
  for (const key of list) await browser.keys([key]);
}

/**
 * Picks the option shown as `text` in the first select under `scope` that offers it. Set from the
 * page as a pick does (value, then a change event): a toast over the list would take a click.
 */
/**
 * Chooses `text` as `choose` does, again until the select under `scope` shows it: a form still
 * taking in its record can put back the value it had.
 */
export const keepChosen = (browser, scope, text) =>
  waitFor(
    browser,
    (sc, t) => {
      const select = [...document.querySelectorAll(`${sc} select`)].find((el) => [...el.options].some((o) => o.text === t));
      if (!select) return false;
      if (select.selectedOptions[0]?.text === t) return true;
      const option = [...select.options].find((o) => o.text === t);
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, option.value);
      select.dispatchEvent(new Event("change", { bubbles: true }));
      return false;
    },
    `the select under ${scope} did not keep ${text}`,
    scope,
    text,
  );

export const choose = (browser, scope, text) =>
  browser.execute(
    (sc, t) => {
      const select = [...document.querySelectorAll(`${sc} select`)].find((el) => [...el.options].some((o) => o.text === t));
      if (!select) throw new Error(`no select under ${sc} offers ${t}`);
      const option = [...select.options].find((o) => o.text === t);
      if (option.disabled) throw new Error(`${t} is not offered now`);
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, option.value);
      select.dispatchEvent(new Event("change", { bubbles: true }));
    },
    scope,
    text,
  );

export const viewShown = (browser, view) =>
  waitFor(browser, (v) => !!document.querySelector(`.view-row [data-view="${v}"]`), `${view} was not shown`, view);

/** Makes a task with the tasks list's New task; creating opens the new task's page. */
export async function newTask(browser, title) {
  await click(browser, '.app-rail [aria-label="Plan"]');
  await click(browser, '.app-rail [aria-label="Tasks"]');
  await viewShown(browser, "TasksView");
  await clickButton(browser, ".tasks-view .planning-toolbar", "New task");
  const dialog = '[role="dialog"][aria-label="New task"]';
  await waitFor(browser, (d) => !!document.querySelector(d), "the New task dialog did not open", dialog);
  await (await browser.$(`${dialog} input.input`)).setValue(title);
  await clickButton(browser, dialog, "Add task");
  await viewShown(browser, "TaskDetail");
}
