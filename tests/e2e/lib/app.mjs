// Starts the real app binary through WebKitWebDriver and hands back a WebDriver session.
// Each session gets its own driver process, so each can have its own environment (a private
// configuration folder, a PATH with stand-in programs).
import { spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { remote } from "webdriverio";

export const ROOT = resolve(import.meta.dirname, "../../..");
export const APP = process.env.VANTREL_APP ?? join(ROOT, "build/vantrel");

/** A TCP port on 127.0.0.1 that nothing listens on at this moment. */
export function freePort() {
  return new Promise((ok, fail) => {
    const srv = createServer();
    srv.once("error", fail);
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => ok(port));
    });
  });
}

async function waitForDriver(port, child) {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}`);
    try {
      const r = await fetch(`http://127.0.0.1:${port}/status`);
      if (r.ok) return;
    } catch {
      /* not up yet */
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("WebKitWebDriver did not start");
}

/**
 * Starts the app. Options: env (extra variables), home (a folder used as HOME and XDG base).
 * Returns { browser, home, configDir, invoke(name, args), stop() }.
 */
export async function startApp(options = {}) {
  const home = options.home ?? mkdtempSync(join(tmpdir(), "vantrel-e2e-"));
  mkdirSync(join(home, "config"), { recursive: true });
  const port = await freePort();
  const env = {
    ...process.env,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    ...options.env,
  };
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
    env,
    stdio: ["ignore", "ignore", process.env.VANTREL_E2E_VERBOSE ? "inherit" : "ignore"],
  });
  let browser;
  try {
    await waitForDriver(port, driver);
    browser = await remote({
      hostname: "127.0.0.1",
      port,
      logLevel: "error",
      connectionRetryCount: 0,
      capabilities: {
        "webkitgtk:browserOptions": { binary: APP, args: ["--automation", ...(options.args ?? [])] },
        "wdio:enforceWebDriverClassic": true,
      },
    });
  } catch (err) {
    driver.kill("SIGKILL");
    throw err;
  }
  await waitForPage(browser);
  const app = {
    browser,
    home,
    configDir: join(home, "config", "com.vantrel.app"),
    /** Calls a command through the page's real channel; resolves {ok, value} or {ok:false, failure}. */
    invoke: (name, args = {}) => invokeIn(browser, name, args),
    async stop() {
      try {
        await browser.deleteSession();
      } catch {
        /* the app may already be gone */
      }
      driver.kill("SIGTERM");
      await new Promise((r) => (driver.exitCode !== null ? r() : driver.once("exit", r)));
      if (!options.home && !options.keepHome) rmSync(home, { recursive: true, force: true });
    },
  };
  return app;
}

/** Waits until the page in the current window has its command channel. */
export async function waitForPage(browser, timeout = 15000) {
  await browser.waitUntil(
    async () => browser.execute(() => document.readyState === "complete" && !!window.__vantrelIpc),
    { timeout, interval: 50, timeoutMsg: "the app page did not load" },
  );
}

export function invokeIn(browser, name, args = {}) {
  return browser.executeAsync(
    (n, a, done) => {
      window.__vantrelIpc.invoke(n, a).then(
        (value) => done({ ok: true, value }),
        // Not `error`: WebDriver clients read a reply member of that name as a failure.
        (failure) => done({ ok: false, failure, type: typeof failure }),
      );
    },
    name,
    args,
  );
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Waits until `fn(...args)`, run in the page, returns something truthy. A wait that runs out says
 * what the window showed then: its open dialogs and toasts.
 */
export async function waitFor(browser, fn, message, ...args) {
  try {
    await browser.waitUntil(async () => browser.execute(fn, ...args), { timeout: 15000, interval: 50, timeoutMsg: message });
  } catch (error) {
    const seen = await browser
      .execute(() => {
        const said = (el) => (el.getAttribute("aria-label") ?? el.textContent ?? "").trim().replace(/\s+/g, " ").slice(0, 80);
        const dialogs = [...document.querySelectorAll('[role="dialog"], [role="alertdialog"], .dialog-panel')].map(said);
        const toasts = [...document.querySelectorAll(".toast")].map(said);
        const since = (window.__walkToasts?.seen ?? []).map((t) => t.trim());
        return `dialogs [${dialogs.join(" | ")}], toasts [${toasts.join(" | ")}], toasts since the last press [${since.join(" | ")}]`;
      })
      .catch(() => "the page did not answer");
    error.message = `${error.message} (the window showed: ${seen})`;
    throw error;
  }
}

/** Waits until `test()` (or the promise it gives) holds on the files it reads; a throw counts as not yet. */
export async function waitForDisk(test, message) {
  const deadline = Date.now() + 30000;
  while (Date.now() < deadline) {
    try {
      if (await test()) return;
    } catch {
      /* not written yet, or written in the meantime */
    }
    await sleep(50);
  }
  throw new Error(message);
}

/** Clicks the first element matching `selector` in the page; none is an error. */
export const click = (browser, selector) =>
  browser.execute((s) => {
    const el = document.querySelector(s);
    if (!el) throw new Error(`nothing matches ${s}`);
    el.click();
  }, selector);

/** Clicks the button under `scope` whose text is `text` (icons aside). */
export const clickButton = (browser, scope, text) =>
  browser.execute(
    (s, t) => {
      const button = [...document.querySelectorAll(`${s} button`)].find((b) => b.textContent.trim() === t);
      if (!button) throw new Error(`no button "${t}" in ${s}`);
      if (button.disabled) throw new Error(`the button "${t}" is disabled`);
      button.click();
    },
    scope,
    text,
  );

/** The pid of the app process the driver started with this home (its XDG_CONFIG_HOME tells it apart). */
export function appPid(home) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const cmd = readFileSync(`/proc/${entry}/cmdline`, "utf8").split("\0");
      if (cmd[0] !== APP) continue;
      const env = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (env.includes(`XDG_CONFIG_HOME=${join(home, "config")}`)) return Number(entry);
    } catch {
      /* gone, or not ours */
    }
  }
  throw new Error("the app process was not found");
}
