// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useWorkspaceStore } from "../../ui/stores";
import type { DesignPack } from "../model/records";
import { memoryPack, TEST_WORKSPACE } from "../testing/memoryPack";
import { buildPreview } from "./buildPreview";
import { useRef } from "react";
import { DesignPreview, scaleFactor } from "./DesignPreview";
import { usePreviewEscape } from "./usePreviewEscape";
import { PREVIEW_ESCAPE_SCRIPT } from "./previewScripts";

const WS = TEST_WORKSPACE;

function packOf(files: Record<string, string>, extra: Partial<DesignPack> = {}) {
  const { pack, read } = memoryPack(files, { name: "Landing", ...extra });
  return { pack, build: vi.fn((ws: string, p: DesignPack, entry?: string) => buildPreview(read, ws, p, entry)) };
}

// Only the design namespace is used by the pane.
function show(pack: DesignPack, build: (ws: string, p: DesignPack, entry?: string) => Promise<string>, fullscreen = false) {
  const services = { designService: { buildPreview: build } } as unknown as Services;
  return render(
    <ServicesProvider services={services}>
      <DesignPreview pack={pack} fullscreen={fullscreen} />
    </ServicesProvider>,
  );
}

const frame = () => document.querySelector("iframe") as HTMLIFrameElement | null;

/** What the frame is handed on its load event. */
function postedOnLoad(el: HTMLIFrameElement): unknown {
  const post = vi.spyOn(el.contentWindow!, "postMessage").mockImplementation(() => undefined);
  fireEvent.load(el);
  expect(post).toHaveBeenCalledWith(expect.anything(), "*");
  return post.mock.calls[0][0];
}

beforeEach(() => {
  useWorkspaceStore.setState({ workspace: { path: WS, name: "ws" } });
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null });
});

describe("preview pane", () => {
  it("shows the built page in a frame sandboxed to scripts, handed over with the escape script", async () => {
    const { pack, build } = packOf({ "index.html": "<h1>Hi</h1>" });
    show(pack, build);
    expect(await screen.findByTitle("Preview: Landing", {}, { timeout: 20000 })).toBe(frame());
    const el = frame()!;
    expect(el.getAttribute("sandbox")).toBe("allow-scripts");
    expect(el.getAttribute("src")).toBe("/design-preview-frame.html");
    expect(postedOnLoad(el)).toEqual({ __vantrelPreviewHtml: `<h1>Hi</h1>${PREVIEW_ESCAPE_SCRIPT}` });
    expect(screen.getByText("index.html")).toBeTruthy();
    expect(screen.queryByLabelText("Preview file")).toBeNull();
  });

  it("adds React, ReactDOM and the runtime once to a component document", async () => {
    const { pack, build } = packOf({ "a.html": "<head></head><x-dc><b>x</b></x-dc>", "B.jsx": "" });
    show(pack, build);
    const sent = postedOnLoad(await screen.findByTitle("Preview: Landing", {}, { timeout: 20000 })) as { __vantrelPreviewHtml: string };
    const html = sent.__vantrelPreviewHtml;
    expect(html.split("function loadReactUmd").length - 1).toBe(1);
    expect(html.indexOf("ReactDOM")).toBeLessThan(html.indexOf("<x-dc>"));
    expect(html.endsWith(`</x-dc>${PREVIEW_ESCAPE_SCRIPT}`)).toBe(true);
    expect(screen.getByText("· JSX compiled via sucrase")).toBeTruthy();
  });

  it("builds the page chosen among several and rebuilds on Refresh with a new frame", async () => {
    const { pack, build } = packOf({ "a.html": "<p>A</p>", "b.html": "<p>B</p>" });
    show(pack, build);
    const first = await screen.findByTitle("Preview: Landing", {}, { timeout: 20000 });
    fireEvent.change(screen.getByLabelText("Preview file"), { target: { value: "b.html" } });
    await vi.waitFor(() => expect(build).toHaveBeenLastCalledWith(WS, pack, "b.html"), { timeout: 20000 });
    await vi.waitFor(() => expect(frame()).not.toBe(first), { timeout: 20000 });
    const second = frame()!;
    expect(postedOnLoad(second)).toEqual({ __vantrelPreviewHtml: `<p>B</p>${PREVIEW_ESCAPE_SCRIPT}` });
    fireEvent.click(screen.getByLabelText("Refresh preview"));
    await vi.waitFor(() => expect(frame()).not.toBe(second), { timeout: 20000 });
    expect(build).toHaveBeenCalledTimes(3);
  });

  it("shows a failed build's message in place of the frame", async () => {
    const { pack, build } = packOf({ "style.css": "" });
    show(pack, build);
    expect(await screen.findByText("No HTML entry file found in pack")).toBeTruthy();
    expect(screen.getByText("No entry file")).toBeTruthy();
    expect(frame()).toBeNull();
  });

  it("keeps Refresh disabled while a build runs", async () => {
    const { pack } = packOf({ "index.html": "" });
    const pending: Array<(html: string) => void> = [];
    const build = vi.fn(() => new Promise<string>((done) => pending.push(done)));
    show(pack, build);
    await vi.waitFor(() => expect(pending).toHaveLength(1), { timeout: 20000 });
    expect(screen.getByText("Building preview…")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Refresh preview"));
    expect((screen.getByLabelText("Refresh preview") as HTMLButtonElement).disabled).toBe(true);
    await act(async () => {
      fireEvent.click(screen.getByLabelText("Refresh preview"));
    });
    // The button is disabled while building: the second click started nothing.
    expect(pending).toHaveLength(1);
  });

  it("discards an older build's outcome", async () => {
    const { pack } = packOf({ "a.html": "", "b.html": "" });
    const pending = new Map<string, (html: string) => void>();
    const build = vi.fn((_ws: string, _p: DesignPack, entry?: string) => new Promise<string>((done) => pending.set(entry!, done)));
    show(pack, build);
    await vi.waitFor(() => expect(pending.has("a.html")).toBe(true), { timeout: 20000 });
    fireEvent.change(screen.getByLabelText("Preview file"), { target: { value: "b.html" } });
    await vi.waitFor(() => expect(pending.has("b.html")).toBe(true), { timeout: 20000 });
    await act(async () => pending.get("b.html")!("<p>new</p>"));
    await act(async () => pending.get("a.html")!("<p>old</p>"));
    expect(postedOnLoad(frame()!)).toEqual({ __vantrelPreviewHtml: `<p>new</p>${PREVIEW_ESCAPE_SCRIPT}` });
  });

  it("builds nothing without an open workspace", async () => {
    useWorkspaceStore.setState({ workspace: null });
    const { pack, build } = packOf({ "index.html": "" });
    show(pack, build);
    await act(async () => undefined);
    expect(build).not.toHaveBeenCalled();
    expect(screen.getByText("No HTML entry file")).toBeTruthy();
  });

  it("scales a design with a size hint to fit full screen", async () => {
    expect(scaleFactor({ w: 1232, h: 632 }, { width: 400, height: 300 })).toBe(2);
    const { pack, build } = packOf({ "index.html": '<x-dc hint-size="400px,300px"></x-dc>' });
    show(pack, build, true);
    const el = await screen.findByTitle("Preview: Landing", {}, { timeout: 20000 });
    const box = el.parentElement!;
    expect([box.style.width, box.style.height]).toEqual(["400px", "300px"]);
  });
});

function FullScreenPage({ pack, onEscape }: { pack: DesignPack; onEscape: () => void }) {
  const root = useRef<HTMLDivElement>(null);
  usePreviewEscape(true, root, onEscape);
  return (
    <div ref={root}>
      <DesignPreview pack={pack} fullscreen />
    </div>
  );
}

describe("leaving full screen", () => {
  it("hears Escape in the window and the escape message from its own frame only", async () => {
    const { pack, build } = packOf({ "index.html": "<p>x</p>" });
    const onEscape = vi.fn();
    const services = { designService: { buildPreview: build } } as unknown as Services;
    const { unmount } = render(
      <ServicesProvider services={services}>
        <FullScreenPage pack={pack} onEscape={onEscape} />
      </ServicesProvider>,
    );
    const own = (await screen.findByTitle("Preview: Landing", {}, { timeout: 20000 })) as HTMLIFrameElement;
    const stranger = document.body.appendChild(document.createElement("iframe"));
    const message = (data: unknown, source: Window | null) => window.dispatchEvent(new MessageEvent("message", { data, source }));

    message("vantrel:design-escape", stranger.contentWindow);
    message("vantrel:design-escape", null);
    message("other", own.contentWindow);
    expect(onEscape).not.toHaveBeenCalled();
    message("vantrel:design-escape", own.contentWindow);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onEscape).toHaveBeenCalledTimes(2);

    unmount();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onEscape).toHaveBeenCalledTimes(2);
  });
});
