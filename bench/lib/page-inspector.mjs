// The app page's own inspector, for benchmarks that measure in the real page: code evaluated
// in it, sampled stacks of its main thread, heap snapshots, and the web process's Pss.
// Start the app with WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:<port> (see `inspectorEnv`) and
// connect once its window is up.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import WebSocket from "ws";
import { freePort } from "../../tests/e2e/lib/app.mjs";

/** The environment that opens the inspector on a free port, and a tag that finds the app's processes. */
export async function inspectorEnv() {
  const port = await freePort();
  const tag = `bench-${process.pid}-${port}`;
  return { port, tag, env: { WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}`, VANTREL_BENCH_TAG: tag } };
}

/** Pids of the processes named `name` whose environment carries `tag`. */
export function processesWithTag(tag, name) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const comm = readFileSync(`/proc/${entry}/comm`, "utf8").trim();
      if (name && !comm.startsWith(name)) continue;
      const env = readFileSync(`/proc/${entry}/environ`, "latin1");
      if (env.includes(`VANTREL_BENCH_TAG=${tag}\0`)) found.push(Number(entry));
    } catch {
      // Gone, or not ours to read.
    }
  }
  return found;
}

/** Proportional set size in bytes of the app's web process (the largest one if several). */
export function webProcessPss(tag) {
  let best = 0;
  for (const pid of processesWithTag(tag, "WebKitWebProces")) {
    try {
      const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
      if (m) best = Math.max(best, Number(m[1]) * 1024);
    } catch {
      // The process ended.
    }
  }
  return best;
}

/** Whether the app's web process is still there. */
export function webProcessAlive(tag) {
  return processesWithTag(tag, "WebKitWebProces").length > 0;
}

/** Connects to the page's inspector; resolves once the page target is known. */
export async function connectInspector(port, { timeout = 20000 } = {}) {
  const deadline = Date.now() + timeout;
  let socketPath = "/socket/1/1/WebPage";
  for (;;) {
    try {
      const page = await (await fetch(`http://127.0.0.1:${port}/`)).text();
      const m = /\/socket\/\d+\/\d+\/WebPage/.exec(page);
      if (m) {
        socketPath = m[0];
        break;
      }
    } catch {
      // Not listening yet.
    }
    if (Date.now() > deadline) throw new Error("the page inspector did not answer");
    await new Promise((r) => setTimeout(r, 200));
  }
  const ws = new WebSocket(`ws://127.0.0.1:${port}${socketPath}`);
  await new Promise((ok, fail) => {
    ws.once("open", ok);
    ws.once("error", fail);
  });
  let outerId = 0;
  let innerId = 0;
  let targetId = null;
  const pending = new Map();
  const listeners = new Map();
  let targetReady;
  const ready = new Promise((r) => (targetReady = r));
  ws.on("message", (data) => {
    const msg = JSON.parse(String(data));
    if (msg.method === "Target.targetCreated") {
      targetId = msg.params.targetInfo.targetId;
      targetReady();
      return;
    }
    if (msg.method !== "Target.dispatchMessageFromTarget") return;
    const inner = JSON.parse(msg.params.message);
    if (inner.id !== undefined) {
      const p = pending.get(inner.id);
      if (!p) return;
      pending.delete(inner.id);
      if (inner.error) p.fail(new Error(`${p.method}: ${inner.error.message}`));
      else p.ok(inner.result);
      return;
    }
    for (const fn of listeners.get(inner.method) ?? []) fn(inner.params);
  });
  await Promise.race([ready, new Promise((_, fail) => setTimeout(() => fail(new Error("no page target")), timeout))]);

  // A command the page never answers (a dropped message, a page gone) fails instead of waiting for ever.
  const send = (method, params = {}, timeoutMs = 600_000) =>
    new Promise((ok, fail) => {
      const id = ++innerId;
      const timer = setTimeout(() => {
        pending.delete(id);
        fail(new Error(`the page did not answer ${method} in ${timeoutMs / 1000} s`));
      }, timeoutMs);
      pending.set(id, { ok: (v) => (clearTimeout(timer), ok(v)), fail: (e) => (clearTimeout(timer), fail(e)), method });
      if (process.env.BENCH_TRACE) console.error("inspector", method, JSON.stringify(params).slice(0, 160));
      ws.send(
        JSON.stringify({
          id: ++outerId,
          method: "Target.sendMessageToTarget",
          params: { targetId, message: JSON.stringify({ id, method, params }) },
        }),
      );
    });
  const on = (method, fn) => {
    if (!listeners.has(method)) listeners.set(method, []);
    listeners.get(method).push(fn);
    return () => listeners.set(method, listeners.get(method).filter((f) => f !== fn));
  };
  let heapOn = null;
  const heap = () => (heapOn ??= send("Heap.enable"));
  const once = (method) => new Promise((r) => { const off = on(method, (p) => { off(); r(p); }); });

  return {
    send,
    on,
    /** The expression's value; a promise is awaited in the page (the evaluation itself does not). */
    async evaluate(expression) {
      let r = await send("Runtime.evaluate", { expression, returnByValue: false });
      if (!r.wasThrown && r.result.className === "Promise") {
        r = await send("Runtime.awaitPromise", { promiseObjectId: r.result.objectId, returnByValue: true });
      } else if (!r.wasThrown && r.result.objectId) {
        r = await send("Runtime.callFunctionOn", { objectId: r.result.objectId, functionDeclaration: "function () { return this; }", returnByValue: true });
      }
      if (r.wasThrown) throw new Error(`page: ${r.result.description ?? JSON.stringify(r.result)}`);
      return r.result.value;
    },
    /** Samples the page's main thread while `during` runs; resolves its result and the samples. */
    async sample(during) {
      await send("ScriptProfiler.startTracking", { includeSamples: true });
      let result;
      try {
        result = await during();
      } finally {
        const done = once("ScriptProfiler.trackingComplete");
        await send("ScriptProfiler.stopTracking");
        var complete = await done;
      }
      return { result, samples: complete.samples ?? { stackTraces: [] } };
    },
    async gc() {
      await heap();
      await send("Heap.gc");
    },
    async snapshot() {
      await heap();
      const r = await send("Heap.snapshot");
      return JSON.parse(r.snapshotData);
    },
    close: () => ws.close(),
  };
}

/** WebKit's own split of the process's memory (javascript, jit, images, layers, page, other), in bytes. */
export async function memoryCategories(page) {
  const events = [];
  const off = page.on("Memory.trackingUpdate", ({ event }) => events.push(event));
  await page.send("Memory.enable").catch(() => undefined);
  await page.send("Memory.startTracking");
  await new Promise((r) => setTimeout(r, 1500));
  await page.send("Memory.stopTracking");
  off();
  const last = events.at(-1);
  return last ? Object.fromEntries(last.categories.map((c) => [c.type, c.size])) : {};
}

/** `memoryCategories` as a line: the non-empty ones in MB. */
export const showCategories = (c) =>
  Object.entries(c)
    .filter(([, size]) => size > 0)
    .map(([type, size]) => `${type} ${(size / 1e6).toFixed(0)} MB`)
    .join(", ");

/** Keeps a step's samples in `dir` as JSON, to read whole stacks later. */
export function keepSamples(dir, label, samples) {
  writeFileSync(join(dir, `${label.replace(/\W+/g, "-")}-${Date.now()}.json`), JSON.stringify(samples));
}

/** The functions that most samples are in (self) and under (total), for reading a slow path. */
export function hotFunctions(samples, top = 25) {
  const self = new Map();
  const total = new Map();
  const traces = samples.stackTraces ?? [];
  for (const trace of traces) {
    const frames = trace.stackFrames ?? [];
    if (frames.length === 0) continue;
    const name = (f) => `${f.name || "(anon)"} ${String(f.url || "").split("/").pop()}:${f.line ?? f.lineNumber}:${f.column ?? f.columnNumber}`;
    self.set(name(frames[0]), (self.get(name(frames[0])) ?? 0) + 1);
    for (const n of new Set(frames.map(name))) total.set(n, (total.get(n) ?? 0) + 1);
  }
  const list = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, top);
  return { count: traces.length, self: list(self), total: list(total) };
}

/** Bytes per class in a heap snapshot, biggest first. */
export function heapByClass(snapshot, top = 20) {
  const { nodes, nodeClassNames } = snapshot;
  // nodes: [id, size, classNameIndex, flags, ...]
  const sizes = new Map();
  for (let i = 0; i < nodes.length; i += 4) {
    const cls = nodeClassNames[nodes[i + 2]];
    sizes.set(cls, (sizes.get(cls) ?? 0) + nodes[i + 1]);
  }
  return [...sizes].sort((a, b) => b[1] - a[1]).slice(0, top);
}

/**
 * Starts the app for profiling, without WebDriver: a web process serves either the driver's
 * automation socket or the inspector's HTTP server, never both, so a driver session asked of an
 * app started with the inspector waits for ever. The page is driven through the inspector
 * instead; `browser` offers the few driver calls the benchmarks use (execute, executeAsync,
 * keys through the X server, waitUntil). Resolves { browser, page, tag, stop() }.
 */
export async function startProfiledApp({ app, home, env = {}, keys }) {
  const { spawn } = await import("node:child_process");
  const { join } = await import("node:path");
  const inspector = await inspectorEnv();
  const child = spawn(app, [], {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      ...env,
      ...inspector.env,
    },
    stdio: ["ignore", "ignore", process.env.VANTREL_E2E_VERBOSE ? "inherit" : "ignore"],
  });
  const exited = new Promise((r) => child.once("exit", r));
  let page;
  try {
    page = await connectInspector(inspector.port);
    const deadline = Date.now() + 20000;
    while (!(await page.evaluate("document.readyState === 'complete' && !!window.__vantrelIpc"))) {
      if (Date.now() > deadline) throw new Error("the app page did not load");
      await new Promise((r) => setTimeout(r, 50));
    }
  } catch (err) {
    child.kill("SIGKILL");
    throw err;
  }
  const call = (fn, args) => `(${fn}).apply(null, ${JSON.stringify(args)})`;
  const browser = {
    execute: (fn, ...args) => page.evaluate(call(fn, args)),
    executeAsync: (fn, ...args) => page.evaluate(`new Promise((done) => (${fn}).apply(null, [...${JSON.stringify(args)}, done]))`),
    keys: async (list) => keys(Array.isArray(list) ? list : [list]),
    setTimeout: async () => undefined,
    async waitUntil(probe, { timeout = 15000, interval = 50, timeoutMsg = "timed out" } = {}) {
      const deadline = Date.now() + timeout;
      while (!(await probe())) {
        if (Date.now() > deadline) throw new Error(timeoutMsg);
        await new Promise((r) => setTimeout(r, interval));
      }
    },
  };
  return {
    browser,
    page,
    tag: inspector.tag,
    async stop() {
      page.close();
      child.kill("SIGTERM");
      await exited;
    },
  };
}

/**
 * `startProfiledApp` with the workspace `ws` opened at start (a home in `work`); resolves once
 * the library lists its `count` documents.
 */
export async function startWithWorkspace({ app, work, ws, count }) {
  const home = join(work, "home");
  mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
  writeFileSync(
    join(home, "config", "com.vantrel.app", "settings.json"),
    JSON.stringify({ "vantrel-workspace": JSON.stringify({ state: { recents: [{ path: ws, name: "notes", lastOpenedAt: Date.now() }], lastPath: ws }, version: 0 }) }),
  );
  const started = await startProfiledApp({ app, home, keys: async () => undefined });
  try {
    await started.browser.waitUntil(
      () =>
        started.browser.execute((n) => {
          document.querySelector('.app-rail [aria-label="Build"]')?.click();
          const head = [...document.querySelectorAll(".library .lib-head")].find((h) => h.textContent?.includes("Documents"));
          return head?.querySelector(".count")?.textContent === n;
        }, String(count)),
      { timeout: 300_000, timeoutMsg: "the library did not list every document" },
    );
  } catch (err) {
    await started.stop();
    throw err;
  }
  return started;
}

/** The page's workers through its Worker domain: the ones listed, and commands sent to one with its answers. */
export async function workerChannel(page) {
  const created = [];
  const pending = new Map();
  let id = 0;
  page.on("Worker.workerCreated", (w) => created.push(w));
  // The app ends workers too (its search index moves to a fresh one): an ended one is not asked.
  page.on("Worker.workerTerminated", ({ workerId }) => {
    const at = created.findIndex((w) => w.workerId === workerId);
    if (at >= 0) created.splice(at, 1);
  });
  page.on("Worker.dispatchMessageFromWorker", ({ message }) => {
    const m = JSON.parse(message);
    const p = m.id !== undefined && pending.get(m.id);
    if (!p) return;
    pending.delete(m.id);
    if (m.error) p.fail(new Error(m.error.message));
    else p.ok(m.result);
  });
  await page.send("Worker.enable");
  // The workers already running are listed in answer to the enable.
  await new Promise((r) => setTimeout(r, 500));
  // A worker that ends while asked never answers: the question fails after a minute.
  const send = (workerId, method, params = {}) =>
    new Promise((ok, fail) => {
      const n = ++id;
      const timer = setTimeout(() => pending.delete(n) && fail(new Error(`worker ${workerId} did not answer ${method}`)), 60_000);
      pending.set(n, { ok: (v) => (clearTimeout(timer), ok(v)), fail: (e) => (clearTimeout(timer), fail(e)) });
      page.send("Worker.sendMessageToWorker", { workerId, message: JSON.stringify({ id: n, method, params }) }).catch((e) => pending.get(n)?.fail(e));
    });
  return { workers: created, send };
}
