// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  bootsOwnRuntime,
  bundledPreviewScripts,
  frameDocument,
  injectPreviewScripts,
  isComponentDocument,
  isPreviewEscape,
  PREVIEW_ESCAPE_MESSAGE,
  previewSizeHint,
  type PreviewScriptLoaders,
} from "./previewScripts";

const ROOT = resolve(import.meta.dirname, "../..");

describe("what the host reads from a built document", () => {
  it.each([
    ['<x-dc data-props="{&quot;$preview&quot;: {&quot;width&quot;: 400, &quot;height&quot;:300}}">', { width: 400, height: 300 }],
    ['{"$PREVIEW" : { "width":12,"height" : 34 }}', { width: 12, height: 34 }],
    ['{"$preview":{"width":0,"height":300}} <x-dc hint-size="400px,300px">', null],
    ['<x-dc hint-size="640px, 480PX">', { width: 640, height: 480 }],
    ['<x-dc hint-size="640,480">', null],
    ['{"$preview":{"height":3,"width":4}}', null],
    ["<p>nothing</p>", null],
  ])("size hint of %s", (html, hint) => {
    expect(previewSizeHint(html)).toEqual(hint);
  });

  it.each([
    ["<X-DC>", true],
    ["<x-dc\tclass=a>", true],
    ["<x-dcx>", false],
    ["<!-- uses support.js -->", true],
    ["<p>plain</p>", false],
  ])("component document %s: %s", (html, expected) => {
    expect(isComponentDocument(html)).toBe(expected);
  });

  it.each([
    ["function loadReactUmd(){}", true],
    ["window.__dcBoot=1", true],
    ["hideRawTemplateX", false],
    ["__dcBootstrap", false],
  ])("own runtime in %s: %s", (html, expected) => {
    expect(bootsOwnRuntime(html)).toBe(expected);
  });
});

describe("injected scripts", () => {
  const loaders = (): PreviewScriptLoaders & { runtimeLoads: number } => {
    const l = {
      runtimeLoads: 0,
      react: async () => ({ react: "var React={};", reactDom: "var ReactDOM={};" }),
      runtime: async () => {
        l.runtimeLoads += 1;
        return "window.__dcBoot=1;";
      },
    };
    return l;
  };
  const scripts = "<script>var React={};</script>\n<script>var ReactDOM={};</script>\n<script>window.__dcBoot=1;</script>\n";

  it.each([
    ["after the head tag", '<html><HEAD lang="x"><script>shim</script></HEAD><x-dc>', `<html><HEAD lang="x">\n${scripts}<script>shim</script></HEAD><x-dc>`],
    ["before everything without a head tag", "<header>$&</header><x-dc>", `${scripts}<header>$&</header><x-dc>`],
  ])("go %s", async (_, html, expected) => {
    expect(await injectPreviewScripts(html, loaders())).toBe(expected);
  });

  it("leave the runtime out of a document that carries its own", async () => {
    const l = loaders();
    const html = await injectPreviewScripts("<head></head><x-dc></x-dc><script>function loadReactUmd(){}</script>", l);
    expect(html).toContain("var ReactDOM={};");
    expect(html).not.toContain("window.__dcBoot=1;");
    expect(l.runtimeLoads).toBe(0);
  });

  it("ship the React 18 browser builds and the runtime, loaded once", async () => {
    const umd = (pkg: string, file: string) => readFileSync(resolve(ROOT, "node_modules", pkg, "umd", file), "utf8");
    const first = await bundledPreviewScripts.react();
    expect(first.react).toBe(umd("react", "react.production.min.js"));
    expect(first.reactDom).toBe(umd("react-dom", "react-dom.production.min.js"));
    expect(await bundledPreviewScripts.react()).toBe(first);
    expect(await bundledPreviewScripts.runtime()).toContain("loadReactUmd");
  });
});

/** A frame in this window holding the given page, with its scripts run. */
function frameWith(html: string): HTMLIFrameElement {
  const frame = document.createElement("iframe");
  document.body.appendChild(frame);
  const doc = frame.contentDocument!;
  doc.open();
  doc.write(html);
  doc.close();
  return frame;
}

const tick = () => new Promise((r) => setTimeout(r, 20));

// jsdom's postMessage leaves `source` unset, so messages are dispatched as the browser delivers
// them. The test's `window` is a copy of jsdom's, so the frame's own `parent` stands for it.
function deliver(to: Window, data: unknown, from: Window | null) {
  const Event = (to as Window & typeof globalThis).MessageEvent;
  to.dispatchEvent(new Event("message", { data, source: from }));
}

describe("frame protocol", () => {
  afterEach(() => {
    document.body.innerHTML = "";
  });

  const framePage = readFileSync(resolve(ROOT, "design-preview-frame.html"), "utf8");
  const shown = (frame: HTMLIFrameElement) => frame.contentDocument!.getElementById("x")?.textContent ?? null;

  it("the frame page writes the first string it gets from its parent and nothing after", () => {
    const frame = frameWith(framePage);
    const win = frame.contentWindow!;
    deliver(win, { __vantrelPreviewHtml: 42 }, win.parent);
    deliver(win, null, win.parent);
    expect(frame.contentDocument!.title).toBe("Design preview frame");

    deliver(win, { __vantrelPreviewHtml: "<p id='x'>first</p>" }, win.parent);
    expect(shown(frame)).toBe("first");
    deliver(win, { __vantrelPreviewHtml: "<p id='x'>second</p>" }, win.parent);
    expect(shown(frame)).toBe("first");
  });

  it("the frame page ignores a document sent by any window but its parent", () => {
    const frame = frameWith(framePage);
    const other = frameWith("<p>other</p>");
    deliver(frame.contentWindow!, { __vantrelPreviewHtml: "<p id='x'>forged</p>" }, other.contentWindow);
    deliver(frame.contentWindow!, { __vantrelPreviewHtml: "<p id='x'>forged</p>" }, frame.contentWindow);
    expect(shown(frame)).toBeNull();
  });

  it("the previewed document reports Escape, and nothing else, to its parent", async () => {
    const frame = frameWith(frameDocument("<p>design</p>"));
    const heard = vi.fn();
    window.addEventListener("message", heard);
    frame.contentDocument!.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    frame.contentDocument!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    await tick();
    window.removeEventListener("message", heard);
    expect(heard.mock.calls.map(([e]) => (e as MessageEvent).data)).toEqual([PREVIEW_ESCAPE_MESSAGE]);
  });

  it("only the escape text from the shown frame's window counts", () => {
    const frame = frameWith("<p>design</p>").contentWindow;
    const other = frameWith("<p>other</p>").contentWindow;
    expect(isPreviewEscape({ data: PREVIEW_ESCAPE_MESSAGE, source: frame }, frame)).toBe(true);
    expect(isPreviewEscape({ data: PREVIEW_ESCAPE_MESSAGE, source: other }, frame)).toBe(false);
    expect(isPreviewEscape({ data: PREVIEW_ESCAPE_MESSAGE, source: frame }, null)).toBe(false);
    expect(isPreviewEscape({ data: `${PREVIEW_ESCAPE_MESSAGE} `, source: frame }, frame)).toBe(false);
    expect(isPreviewEscape({ data: { type: PREVIEW_ESCAPE_MESSAGE }, source: frame }, frame)).toBe(false);
  });
});
