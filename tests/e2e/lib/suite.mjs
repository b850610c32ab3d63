// One app start for a whole suite: the before and after hooks every suite needs, written
// once, so a suite states only what it starts from (a seeded workspace, files, stand-in
// programs, peers, settings) and what it does first.
import { after, before } from "node:test";
import { chmodSync, mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { seedWorkspace } from "../tour/seed.mjs";
import { startApp } from "./app.mjs";
import { homeWith } from "./walk.mjs";

// A wait on the condition, given room for a busy machine: the first open also builds the
// page's caches.
const OPEN_TIMEOUT = 60000;

/** Waits until the window's top bar names the open workspace `name`. */
export const workspaceShown = (browser, name, timeout = OPEN_TIMEOUT) =>
  browser.waitUntil(async () => browser.execute((n) => document.querySelector(".app-shell .crumb.proj")?.textContent === n, name), {
    timeout,
    interval: 100,
    timeoutMsg: `the workspace ${name} was not opened`,
  });

/**
 * Registers the suite's before and after hooks and returns its context, filled in by the time
 * the first test runs: { root, home, app, browser, ws, ids, peers }. Everything lives under
 * `root`, a fresh folder removed with the app's stop, whatever failed on the way.
 *
 * Options:
 * - `open`: the folder under root (`ws`) that the app reopens at the start, as the last
 *   workspace; the start waits until it is open.
 * - `seeded`: a fresh copy of the tour's workspace "Atlas" at root/Atlas, opened at the start;
 *   `ids` are the seed's.
 * - `files`: { relpath: text } written under root before the start, or a function of root giving
 *   them (for texts that name paths under it); `folders`: empty folders.
 * - `programs`: { name: script } stand-in programs in root/bin, put first on PATH.
 * - `stores`: the home's settings (store name -> state), over the opened workspace's; or a
 *   function of the context giving them.
 * - `peers`: { name: () => Promise<{ server }> } stand-in servers, started before the app.
 * - `env`: extra variables for the app, or a function of the context giving them.
 * - `args`: extra arguments for the app.
 * - `ready(context)`: the suite's first steps once the app is up (and the workspace open).
 */
export function useApp(name, options = {}) {
  const context = { root: null, home: null, app: null, browser: null, ws: null, ids: null, peers: {} };
  before(async () => {
    const root = realpathSync(mkdtempSync(join(tmpdir(), `vantrel-${name}-`)));
    context.root = root;
    for (const rel of options.folders ?? []) mkdirSync(join(root, rel), { recursive: true });
    const files = typeof options.files === "function" ? options.files(root) : options.files;
    for (const [rel, text] of Object.entries(files ?? {})) {
      mkdirSync(dirname(join(root, rel)), { recursive: true });
      writeFileSync(join(root, rel), text);
    }
    const env = {};
    if (options.programs) {
      mkdirSync(join(root, "bin"));
      for (const [program, script] of Object.entries(options.programs)) {
        writeFileSync(join(root, "bin", program), script);
        chmodSync(join(root, "bin", program), 0o755);
      }
      env.PATH = `${join(root, "bin")}:${process.env.PATH}`;
    }
    const stores = {};
    const open = options.seeded ? "Atlas" : options.open;
    if (open) {
      context.ws = join(root, open);
      if (options.seeded) context.ids = seedWorkspace(context.ws);
      stores["vantrel-workspace"] = { recents: [], lastPath: context.ws };
    }
    context.home = join(root, "home");
    homeWith({ ...stores, ...(typeof options.stores === "function" ? options.stores(context) : options.stores) }, context.home);
    for (const [peer, start] of Object.entries(options.peers ?? {})) context.peers[peer] = await start();
    Object.assign(env, typeof options.env === "function" ? options.env(context) : options.env);
    context.app = await startApp({ home: context.home, env, args: options.args });
    context.browser = context.app.browser;
    if (open) await workspaceShown(context.browser, basename(context.ws));
    await options.ready?.(context);
  });
  after(async () => {
    await context.app?.stop();
    for (const peer of Object.values(context.peers)) peer.server?.close();
    if (context.root) rmSync(context.root, { recursive: true, force: true });
  });
  return context;
}
