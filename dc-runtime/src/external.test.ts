// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createExternalModules, GLOBAL_POLL_INTERVAL_MS, GLOBAL_POLL_TIMEOUT_MS } from "./external";
import { installReact } from "./testSupport";

installReact();

const g = globalThis as unknown as Record<string, unknown>;
let fetches: string[];
let modules: Record<string, string>;

beforeEach(() => {
  fetches = [];
  modules = {};
  vi.stubGlobal("fetch", async (url: string) => {
    fetches.push(url);
    const body = modules[url];
    return body === undefined ? new Response("", { status: 404 }) : new Response(body);
  });
  vi.spyOn(console, "info").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  for (const k of ["LateWidget", "NeverThere", "ModWidget", "Lib"]) delete g[k];
});

/** Runs a load to its end and counts the resolution callbacks. */
async function loaded(kind: "js" | "jsx", url: string) {
  const onResolved = vi.fn();
  const ext = createExternalModules(onResolved);
  ext.load(kind, url);
  ext.load(kind, url);
  await vi.waitFor(() => expect(onResolved).toHaveBeenCalled());
  return { ext, onResolved };
}

describe("module loader", () => {
  it("loads a URL once and finds components by export, by window global and by default export", async () => {
    modules["./m.js"] = "module.exports = { Card: function Card() { return null; } }; window.ModWidget = function ModWidget() { return null; };";
    modules["./d.js"] = "exports.default = function Anything() { return React.createElement('b'); };";
    const { ext, onResolved } = await loaded("js", "./m.js");
    expect(fetches).toEqual(["./m.js"]);
    expect(onResolved).toHaveBeenCalledTimes(1);
    expect(ext.resolve("./m.js", "Card")?.name).toBe("Card");
    expect(ext.resolve("./m.js", "ModWidget")?.name).toBe("ModWidget");
    const d = await loaded("js", "./d.js");
    expect(d.ext.resolve("./d.js", "WhateverName")?.name).toBe("Anything");
  });

  it("records why a lookup failed and says it once", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    modules["./m.js"] = "module.exports = { A: 1, B: 2 };";
    const { ext } = await loaded("js", "./m.js");
    expect(ext.resolve("./m.js", "Card")).toBeNull();
    expect(ext.resolve("./m.js", "Card")).toBeNull();
    expect(ext.getError("./m.js", "Card")).toBe('no export named "Card" (has: A, B)');
    expect(error).toHaveBeenCalledTimes(1);
    expect(error.mock.calls[0].at(-1)).toBe(". The module must `module.exports = {Card}` or set `window.Card`.");
  });

  it.each([
    ["a missing file", "./none.js", "failed to load: HTTP 404"],
    ["a module that throws", "./throws.js", "failed to load: bad module"],
  ])("fails %s with its message", async (_, url, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    modules["./throws.js"] = "throw new Error('bad module');";
    const { ext } = await loaded("js", url);
    expect(ext.resolve(url, "X")).toBeNull();
    expect(ext.getError(url, "X")).toBe(message);
  });

  it("refuses to fetch the JSX compiler when no digest is built in", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    modules["./w.jsx"] = "export const W = () => <b/>;";
    const { ext } = await loaded("jsx", "./w.jsx");
    expect(fetches).toEqual([]);
    expect(document.head.querySelector("script")).toBeNull();
    expect(ext.getError("./w.jsx", "W")).toMatch(/^failed to load: dc-runtime: no integrity digest is built in for \S+; refusing to load it unverified$/);
  });

  it("compiles JSX with the page's own compiler", async () => {
    const transform = vi.fn((code: string) => ({ code: code.replace("<b/>", "React.createElement('b')") }));
    vi.stubGlobal("Babel", { transform });
    modules["./w.jsx"] = "module.exports.W = function W() { return <b/>; };";
    const { ext } = await loaded("jsx", "./w.jsx");
    expect(transform).toHaveBeenCalledWith(modules["./w.jsx"], { filename: "./w.jsx", presets: ["react", "typescript"] });
    expect(ext.resolve("./w.jsx", "W")?.name).toBe("W");
  });
});

describe("globals", () => {
  it("polls every 50 ms for a global that appears later, then re-renders once", () => {
    vi.useFakeTimers();
    const onResolved = vi.fn();
    const ext = createExternalModules(onResolved);
    expect(ext.resolveGlobal("", "LateWidget")).toBeNull();
    expect(ext.resolveGlobal("", "LateWidget")).toBeNull();
    vi.advanceTimersByTime(3 * GLOBAL_POLL_INTERVAL_MS);
    expect(onResolved).not.toHaveBeenCalled();
    g.LateWidget = function LateWidget() {
      return null;
    };
    vi.advanceTimersByTime(GLOBAL_POLL_INTERVAL_MS);
    expect(onResolved).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(10 * GLOBAL_POLL_INTERVAL_MS);
    expect(onResolved).toHaveBeenCalledTimes(1);
    expect(ext.resolveGlobal("", "LateWidget")).toBe(g.LateWidget);
  });

  it("gives up after 30 s with one warning and never waits for that name again", () => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const onResolved = vi.fn();
    const ext = createExternalModules(onResolved);
    ext.resolveGlobal("", "NeverThere");
    vi.advanceTimersByTime(GLOBAL_POLL_TIMEOUT_MS - GLOBAL_POLL_INTERVAL_MS);
    expect(warn).not.toHaveBeenCalled();
    vi.advanceTimersByTime(GLOBAL_POLL_INTERVAL_MS);
    expect(warn.mock.calls).toEqual([["[dc-runtime] x-import: global", '"NeverThere"', "never appeared on window after 30000ms"]]);
    expect(vi.getTimerCount()).toBe(0);
    ext.resolveGlobal("", "NeverThere");
    expect(vi.getTimerCount()).toBe(0);
    expect(onResolved).not.toHaveBeenCalled();
  });

  it("resolves a custom element name to its tag once it is registered, and dotted names member by member", () => {
    vi.useFakeTimers();
    const onResolved = vi.fn();
    const ext = createExternalModules(onResolved);
    expect(ext.resolveGlobal("", "my-chart-a")).toBeNull();
    customElements.define("my-chart-a", class extends HTMLElement {});
    vi.advanceTimersByTime(GLOBAL_POLL_INTERVAL_MS);
    expect(onResolved).toHaveBeenCalledTimes(1);
    expect(ext.resolveGlobal("", "my-chart-a")).toBe("my-chart-a");
    const Inner = () => null;
    g.Lib = { Inner, Memo: { $$typeof: Symbol.for("react.memo") }, Element: class extends HTMLElement {} };
    expect(ext.resolveGlobal("", "Lib.Inner")).toBe(Inner);
    expect(ext.resolveGlobal("", "Lib.Memo")).toBe((g.Lib as { Memo: unknown }).Memo);
    expect(ext.resolveGlobal("", "Lib.Element")).toBeNull();
  });

  it("renders an unregistered custom element of a loaded module as its tag, warning once", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    modules["./el.js"] = "";
    const { ext } = await loaded("js", "./el.js");
    expect(ext.resolveGlobal("./el.js", "x-unknown")).toBe("x-unknown");
    expect(ext.resolveGlobal("./el.js", "x-unknown")).toBe("x-unknown");
    expect(ext.resolveGlobal("./el.js", "No.Such")).toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
  });
});
