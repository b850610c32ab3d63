// Starts the real app and injects the services bundle (entries/services.ts) into its page, so a
// suite can drive the app's own docs, search, flow, senders and settings over the real host.
import assert from "node:assert/strict";
import { bundleEntry, injectBundle } from "../../../bench/lib/inject.mjs";
import { startApp } from "../lib/app.mjs";

let bundled;

/** Options as for startApp. Resolves the handle of `injectServices`. */
export async function startWithServices(options = {}) {
  const app = await startApp(options);
  try {
    return await injectServices(app);
  } catch (err) {
    await app.stop();
    throw err;
  }
}

/** Injects the bundle into a started app; resolves { app, call(path, ...args), page(fn, ...args), stop() }. */
export async function injectServices(app) {
  bundled ??= bundleEntry("tests/e2e/entries/services.ts");
  await injectBundle(app.browser, await bundled);
  await app.browser.setTimeout({ script: 120_000 });
  return {
    app,
    /** Calls a dotted member of `window.__e2e`; resolves {ok, value} or {ok: false, failure}. */
    call: (path, ...args) =>
      app.browser.executeAsync((p, a, done) => window.__e2e.call(p, ...a).then(done), path, args),
    /** Runs a synchronous function in the page with `window.__e2e` as its first argument. */
    page: (fn, ...args) =>
      app.browser.execute((source, a) => new Function(`return (${source})`)()(window.__e2e, ...a), fn.toString(), args),
    stop: () => app.stop(),
  };
}

/** Polls `probe` until it gives a truthy value; fails with `message` after `timeout` ms. */
export async function until(probe, message, timeout = 10_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(message);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** The value of a `call` that must succeed; fails the test with the page's message otherwise. */
export async function ok(reply) {
  const r = await reply;
  assert.equal(r.ok, true, r.failure);
  return r.value;
}
