// Runs benchmark code inside the real app page: bundles an entry module into one script
// (Vite, IIFE) that the bench hands to the page, where it installs `window.__bench`.
import { build } from "vite";
import { spawnSync } from "node:child_process";
import { resolve } from "node:path";

export const ROOT = resolve(import.meta.dirname, "../..");

/** Bundles `entry` (relative to the repository root) into a script text. */
export async function bundleEntry(entry) {
  const out = await build({
    configFile: false,
    root: ROOT,
    logLevel: "error",
    esbuild: { jsx: "automatic" },
    // One script holds everything: the token ranks come from their module, not a file beside it.
    resolve: { alias: { "virtual:token-ranks": resolve(ROOT, "ai/tokens/ranksModule.ts") } },
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      write: false,
      minify: true,
      target: "es2022",
      lib: { entry: resolve(ROOT, entry), formats: ["iife"], name: "__bench", fileName: () => "bench.js" },
    },
  });
  const outputs = Array.isArray(out) ? out : [out];
  for (const o of outputs) for (const chunk of o.output) if (chunk.type === "chunk") return chunk.code;
  throw new Error(`bundling ${entry} gave no script`);
}

/** Evaluates a bundled script in the app page of the session's current window. */
export async function injectBundle(browser, code, { piece = Infinity } = {}) {
  if (piece >= code.length) {
    await browser.execute((text) => {
      (0, eval)(text);
    }, code);
    return;
  }
  // In pieces, for the page's inspector, which drops a message of several megabytes without a word.
  await browser.execute(() => void (window.__benchText = []));
  for (let i = 0; i < code.length; i += piece) {
    await browser.execute((part) => void window.__benchText.push(part), code.slice(i, i + piece));
  }
  await browser.execute(() => {
    const text = window.__benchText.join("");
    delete window.__benchText;
    (0, eval)(text);
  });
}

/** Re-runs this script inside a private D-Bus session with the test keyring when needed. */
export function ensureSession() {
  if (process.env.VANTREL_TEST_SESSION) return;
  const session = resolve(ROOT, "tests", "with-session.sh");
  const r = spawnSync("bash", [session, process.execPath, ...process.argv.slice(1)], { stdio: "inherit" });
  process.exit(r.status ?? 1);
}

/** Calls `window.__bench[fn](...args)` in the page; a failure comes back as { failure }. */
export function callBench(app, fn, ...args) {
  return app.browser.executeAsync(
    (name, a, done) => {
      Promise.resolve()
        .then(() => window.__bench[name](...a))
        .then(done, (e) => done({ failure: `${e}\n${e && e.stack}` }));
    },
    fn,
    args,
  );
}

/** The result of `callBench`, or the page's failure thrown. */
export function checked(result) {
  if (result && result.failure) throw new Error(result.failure);
  return result;
}

/**
 * Bundles `entry`, starts the app on a private display, injects the bundle and resolves what
 * `window.__bench[fn](...args)` gives (a failure in the page is thrown); the app is stopped
 * either way.
 */
export async function runEntryInApp(entry, fn, args = [], scriptTimeoutMs = 600_000) {
  const code = await bundleEntry(entry);
  const { startXvfb } = await import("./common.mjs");
  const x = await startXvfb();
  process.env.DISPLAY = x.display;
  const { startApp } = await import("../../tests/e2e/lib/app.mjs");
  const app = await startApp();
  try {
    await injectBundle(app.browser, code);
    await app.browser.setTimeout({ script: scriptTimeoutMs });
    return checked(await callBench(app, fn, ...args));
  } finally {
    await app.stop();
    x.stop();
  }
}
