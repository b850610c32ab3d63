// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createWindowApi, type WindowApi } from "./api";
import { rootNameForDocument } from "./boot";
import { BASE_CSS, FULL_PAGE_CSS, HIDE_CSS } from "./css";
import { createRuntime } from "./runtime";
import { init, loadReactUmd, startRuntime } from "./start";
import { act, installReact, settle } from "./testSupport";

installReact();

const PAGE = [
  "<x-dc><h1 tabIndex=\"1\">{{title}}</h1><p>{{greeting}}</p></x-dc>",
  `<script data-dc-script data-props='{"title":{"type":"string"}}'>`,
  "class Component extends DCLogic { renderVals() { return { greeting: 'hi ' + (this.props.title || 'nobody') }; } }",
  "</script>",
].join("");

let ownSource: string | null;

beforeEach(() => {
  document.head.replaceChildren();
  document.body.innerHTML = PAGE;
  ownSource = null;
  vi.stubGlobal("fetch", async () =>
    ownSource === null ? new Response("", { status: 404 }) : new Response(ownSource),
  );
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  history.replaceState(null, "", "/");
});

function fakeWindow() {
  const postMessage = vi.fn();
  return { win: { parent: { postMessage } } as unknown as Window, postMessage };
}

describe("boot through the window API", () => {
  it("mounts the root in place of x-dc, names it after the page and reports it to the parent", async () => {
    history.replaceState(null, "", "/pack/Card.dc.html");
    ownSource = PAGE;
    const { win, postMessage } = fakeWindow();
    const api: WindowApi = createWindowApi(createRuntime(document), document, win);
    act(() => api.__dcBoot());
    expect(api.__dcRootName()).toBe("Card");
    expect(document.querySelector("x-dc")).toBeNull();
    const root = document.getElementById("dc-root");
    expect(root?.querySelector("p")?.textContent).toBe("hi nobody");
    expect(document.head.lastElementChild?.textContent).toBe(FULL_PAGE_CSS);
    expect(postMessage.mock.calls).toEqual([[{ type: "__dc_booted", rootName: "Card", propsMeta: { title: { type: "string" } }, preview: null }, "*"]]);

    // The raw re-read keeps the attribute case the HTML parser lowered.
    expect(api.__dcAnnotatedTemplate("Card")).toContain('tabindex="1"');
    await settle();
    expect(api.__dcAnnotatedTemplate("Card")).toContain('sc-camel-tab-index="1"');
    expect(api.__dcTemplateSource("Card")).toBe('<h1 tabIndex="1">{{title}}</h1><p>{{greeting}}</p>');

    act(() => api.__dcSetProps("Card", { title: "Ann" }));
    expect(root?.querySelector("h1")?.textContent).toBe("Ann");
    expect(root?.querySelector("p")?.textContent).toBe("hi Ann");
    act(() => api.__dcSetProps("Card", null));
    expect(root?.querySelector("p")?.textContent).toBe("hi nobody");

    act(() => api.__dcUpdate("Card", "props", '{"$preview":{"width":390,"height":844}}', true));
    expect(postMessage).toHaveBeenCalledTimes(1);
    act(() => api.__dcUpdate("Card", "props", '{"$preview":{"width":390,"height":844},"n":1}', false));
    expect(postMessage).toHaveBeenLastCalledWith({ type: "__dc_booted", rootName: "Card", propsMeta: { n: 1 }, preview: { width: 390, height: 844 } }, "*");

    // A second boot finds no x-dc, keeps the name and reports again.
    act(() => api.__dcBoot());
    expect(api.__dcRootName()).toBe("Card");
    expect(postMessage).toHaveBeenCalledTimes(3);
  });

  // Outside act, as in a page. A first render longer than the scheduler's frame makes React
  // yield after the commit and run passive effects in a later task: the gap a host page lands in
  // when it sets props as soon as the root shows up.
  it.each([
    ["the moment the first commit is in the page", "observer"],
    ["from the root logic's componentDidMount, inside the commit", "didMount"],
  ])("renders root props set %s", async (_, when) => {
    history.replaceState(null, "", "/pack/Card.dc.html");
    const g = globalThis as unknown as { IS_REACT_ACT_ENVIRONMENT: boolean; __setNow?: () => void };
    g.IS_REACT_ACT_ENVIRONMENT = false;
    const api = createWindowApi(createRuntime(document), document, fakeWindow().win);
    g.__setNow = () => api.__dcSetProps("Card", { title: "Now" });
    const greeting = "{ greeting: 'hi ' + (this.props.title || 'nobody') }";
    if (when === "didMount") {
      document.querySelector("script")!.textContent =
        `class Component extends DCLogic { componentDidMount() { __setNow(); } renderVals() { return ${greeting}; } }`;
    } else {
      document.querySelector("script")!.textContent =
        `class Component extends DCLogic { renderVals() { const end = Date.now() + 20; while (Date.now() < end); return ${greeting}; } }`;
      const seen = new MutationObserver(() => {
        if (!document.querySelector("#dc-root p")) return;
        seen.disconnect();
        g.__setNow?.();
      });
      seen.observe(document.body, { childList: true, subtree: true });
    }
    try {
      api.__dcBoot();
      const p = () => document.querySelector("#dc-root p")?.textContent;
      for (let i = 0; i < 20 && p() !== "hi Now"; i++) await new Promise((r) => setTimeout(r, 10));
      expect(p()).toBe("hi Now");
    } finally {
      g.IS_REACT_ACT_ENVIRONMENT = true;
      delete g.__setNow;
    }
  });

  it("reports Root with no metadata when the page has no x-dc, and leaves a fixed-size page's sizing alone", () => {
    document.body.innerHTML = "<p>plain</p>";
    const { win, postMessage } = fakeWindow();
    const api = createWindowApi(createRuntime(document), document, win);
    api.__dcBoot();
    expect(postMessage.mock.calls).toEqual([[{ type: "__dc_booted", rootName: "Root", propsMeta: null, preview: null }, "*"]]);
    document.body.innerHTML = `<x-dc>x</x-dc><script data-dc-script data-props='{"$preview":{"width":1,"height":1}}'></script>`;
    act(() => api.__dcBoot());
    expect(document.getElementById("dc-root")?.textContent).toBe("x");
    expect(Array.from(document.head.querySelectorAll("style"), (s) => s.textContent)).not.toContain(FULL_PAGE_CSS);
  });
});

describe("start-up", () => {
  it("installs the base sheet first, the window API, and boots a parsed document at once", () => {
    document.head.innerHTML = "<style>.own{}</style>";
    act(() => init(window, document));
    expect(document.head.firstElementChild?.textContent).toBe(BASE_CSS);
    const w = window as unknown as Record<string, unknown>;
    for (const name of ["__dcUpdate", "__dcSetProps", "__dcRootName", "__dcAnnotatedTemplate", "__dcTemplateSource", "__dcBoot", "__dcRegistry", "getDC", "DCLogic", "StreamableLogic"]) {
      expect(w[name], name).toBeDefined();
    }
    expect(w.DCLogic).toBe(w.StreamableLogic);
    expect(document.getElementById("dc-root")?.querySelector("p")?.textContent).toBe("hi nobody");
  });

  it("fetches nothing when the page has React, and refuses an unpinned CDN copy otherwise", async () => {
    await expect(loadReactUmd(window, document)).resolves.toBeUndefined();
    const bare = {} as Window;
    await expect(loadReactUmd(bare, document)).rejects.toThrow(/no integrity digest is built in for https:\S+react\.production\.min\.js; refusing/);
    expect(document.head.querySelector("script")).toBeNull();
  });

  it("hides the raw template and reports a failed start", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(startRuntime({} as Window, document)).rejects.toThrow(/no integrity digest/);
    expect(document.head.firstElementChild?.textContent).toBe(HIDE_CSS);
    expect(error.mock.calls[0][0]).toBe("[dc] failed to load React or boot:");
  });
});

describe("rootNameForDocument", () => {
  it.each([
    ["/pack/Card.dc.html", "Card"],
    ["/pack/My%20Card.DC.HTM", "My Card.DC.HTM"],
    ["/design-preview-frame.html", "design-preview-frame"],
    ["/pack/", "Root"],
  ])("%s gives %s", (path, name) => {
    history.replaceState(null, "", path);
    expect(rootNameForDocument(document)).toBe(name);
  });

  it("takes the base address when the page itself is no component document", () => {
    history.replaceState(null, "", "/design-preview-frame.html");
    const base = document.createElement("base");
    base.href = "/pack/Tile.dc.html";
    document.head.appendChild(base);
    expect(rootNameForDocument(document)).toBe("Tile");
  });
});
