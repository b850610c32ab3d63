// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createRoot, type Root } from "react-dom/client";
import { h } from "./react";
import { createRuntime, type Runtime } from "./runtime";
import { act, installReact, settle } from "./testSupport";

installReact();

let files: Record<string, string>;
let fetches: string[];
let rt: Runtime;
let container: HTMLElement;
let root: Root;

beforeEach(() => {
  files = {};
  fetches = [];
  vi.stubGlobal("fetch", async (url: string) => {
    fetches.push(url);
    const body = files[url];
    return body === undefined ? new Response("", { status: 404 }) : new Response(body, { status: 200 });
  });
  rt = createRuntime(document);
  container = document.createElement("div");
  document.body.appendChild(container);
  root = createRoot(container);
});

afterEach(() => {
  act(() => root.unmount());
  delete (window as unknown as { __v2Mounted?: number }).__v2Mounted;
  container.remove();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  document.documentElement.className = "";
});

const quiet = () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
};

function show(name: string, props: Record<string, unknown> = {}): void {
  act(() => root.render(h(rt.getDC(name), props)));
}

const text = (sel = ".sc-host") => container.querySelector(sel)?.textContent ?? null;

function component(name: string, template: string, js = ""): void {
  rt.markFetched(name);
  act(() => rt.adoptParsed(name, { template, js, props: null, preview: null }));
}

const COUNTER_V1 = `class Component extends DCLogic {
  constructor(p) { super(p); this.state = { count: 0 }; }
  renderVals() { return { count: this.state.count, label: "v1", inc: () => this.setState(s => ({ count: s.count + 1 })) }; }
}`;
const COUNTER_V2 = `class Component extends DCLogic {
  constructor(p) { super(p); this.state = { count: 100, extra: "new" }; }
  componentDidMount() { window.__v2Mounted = (window.__v2Mounted || 0) + 1; }
  renderVals() { return { count: this.state.count, label: "v2-" + this.state.extra, inc: () => {} }; }
}`;

describe("component host", () => {
  it("keeps the logic's state when the logic class is replaced, and mounts the new instance", () => {
    component("Counter", '<p>{{label}}:{{count}}</p><button onclick="{{inc}}">+</button>', COUNTER_V1);
    show("Counter");
    const button = () => container.querySelector("button") as HTMLButtonElement;
    for (let i = 0; i < 3; i++) act(() => button().click());
    expect(text("p")).toBe("v1:3");
    act(() => rt.dcUpdate("Counter", "js", COUNTER_V2, false));
    expect(text("p")).toBe("v2-new:3");
    expect((window as unknown as { __v2Mounted?: number }).__v2Mounted).toBe(1);
  });

  it("starts a logic that arrives after the component mounted without one", () => {
    component("Late", "<p>{{label}}:{{count}}</p>");
    show("Late", { label: "none" });
    expect(text("p")).toBe("none:");
    act(() => rt.dcUpdate("Late", "js", COUNTER_V2, false));
    expect(text("p")).toBe("v2-new:100");
    expect((window as unknown as { __v2Mounted?: number }).__v2Mounted).toBe(1);
  });

  it("shows the new state to the logic at once after setState", () => {
    const js = `class Component extends DCLogic {
      constructor(p) { super(p); this.state = { n: 1 }; }
      componentDidMount() { this.setState({ n: 2 }); this.seen = this.state.n; this.setState(s => ({ n: s.n + this.seen })); }
      renderVals() { return { n: this.state.n }; }
    }`;
    component("Immediate", "<p>{{n}}</p>", js);
    show("Immediate");
    expect(text("p")).toBe("4");
  });

  it("renders a template replaced inside the first commit, before its host had subscribed", () => {
    const g = globalThis as unknown as { __rt?: Runtime };
    g.__rt = rt;
    component("Outer", '<p>old</p><dc-import name="Inner"/>');
    component("Inner", "<i>in</i>", "class Component extends DCLogic { componentDidMount() { __rt.updateHtml('Outer', '<p>new</p>'); } }");
    show("Outer");
    delete g.__rt;
    expect(text("p")).toBe("new");
  });

  it("renders the inner component of a Page/Card cycle as an error placeholder", async () => {
    quiet();
    files["./Card.dc.html"] = '<x-dc><section>card<dc-import name="Page"/></section></x-dc>';
    component("Page", '<main>page<dc-import name="Card"/></main>');
    show("Page");
    await settle();
    expect(container.querySelector("main > .sc-host > section")?.firstChild?.textContent).toBe("card");
    const inner = container.querySelector("section > .sc-host.sc-has-error");
    expect(inner?.getAttribute("data-sc-name")).toBe("Page");
    expect(inner?.querySelector(".sc-placeholder-error")?.textContent).toBe("Page: circular import: Page → Card → Page");
  });

  // The chain counts the design components a component is rendered inside, wherever its element
  // was made: content handed on through slots, a logic's element in a hole, an outside component.
  it.each<[string, Record<string, string>, string, string]>([
    ["slotted into a component that shows its children", { Page: '<dc-import name="Card"><dc-import name="Page"/></dc-import>', Card: "<section>{{children}}</section>" }, "", "Page → Card → Page"],
    [
      "handed on through a second slot",
      { Page: '<dc-import name="Card"><dc-import name="Page"/></dc-import>', Card: '<dc-import name="Frame">{{children}}</dc-import>', Frame: "<div>{{children}}</div>" },
      "",
      "Page → Card → Frame → Page",
    ],
    ["made by the logic and shown in a hole", { Page: "<b>{{el}}</b>" }, "class Component extends DCLogic { renderVals() { return { el: React.createElement(__rt.getDC('Page')) }; } }", "Page → Page"],
    ["rendered by an outside component", { Page: '<x-import component-from-global-scope="OutsidePage"></x-import>' }, "", "Page → Page"],
    ["inside an outside component's children", { Page: '<dc-import name="Card"><x-import component-from-global-scope="Passing"><dc-import name="Page"/></x-import></dc-import>', Card: "<i>{{children}}</i>" }, "", "Page → Card → Page"],
  ])("names the full chain of a circular import %s", async (_, templates, js, chain) => {
    quiet();
    const g = globalThis as unknown as Record<string, unknown>;
    g.__rt = rt;
    g.OutsidePage = () => h(rt.getDC("Page"));
    g.Passing = (p: { children?: unknown }) => h("span", null, p.children as never);
    for (const [name, tpl] of Object.entries(templates)) component(name, tpl, name === "Page" ? js : "");
    show("Page");
    await settle();
    for (const k of ["__rt", "OutsidePage", "Passing"]) delete g[k];
    const errors = Array.from(container.querySelectorAll(".sc-has-error .sc-placeholder-error"), (e) => e.textContent);
    expect(errors).toEqual([`Page: circular import: ${chain}`]);
  });

  it("renders the template with props under an overlay while the logic has a syntax error, until it is fixed", () => {
    quiet();
    component("Broken", "<p>{{title}}|{{extra}}</p>", "class Component extends DCLogic {");
    show("Broken", { title: "T" });
    expect(container.querySelector(".sc-logic-error")?.textContent).toMatch(/^Broken: \S/);
    expect(container.querySelector(".sc-host")?.classList.contains("sc-has-error")).toBe(true);
    expect(text("p")).toBe("T|");
    act(() => rt.dcUpdate("Broken", "js", "class Component extends DCLogic { renderVals() { return { extra: 'ok' }; } }", false));
    expect(container.querySelector(".sc-logic-error")).toBeNull();
    expect(text("p")).toBe("T|ok");
  });

  it("keeps the components in a template while a logic error shows over it and clears", () => {
    quiet();
    component("Counter", '<p>{{label}}:{{count}}</p><button onclick="{{inc}}">+</button>', COUNTER_V1);
    component("Outer", '<dc-import name="Counter"/>');
    show("Outer");
    act(() => (container.querySelector("button") as HTMLButtonElement).click());
    act(() => rt.dcUpdate("Outer", "js", "class Component extends DCLogic {", false));
    expect(container.querySelector(".sc-logic-error")).not.toBeNull();
    act(() => rt.dcUpdate("Outer", "js", "class Component extends DCLogic {}", false));
    expect(container.querySelector(".sc-logic-error")).toBeNull();
    expect(text("p")).toBe("v1:1");
  });

  it.each([
    ["a script without Component", "const x = 1;", "NoClass.dc.html: <script data-dc-script> must define `class Component extends DCLogic`"],
    ["a renderVals that throws", "class Component extends DCLogic { renderVals() { throw new Error('boom'); } }", "NoClass.renderVals(): boom"],
    ["a constructor that throws", "class Component extends DCLogic { constructor(p) { super(p); throw new Error('ctor'); } }", "NoClass: ctor"],
  ])("shows the overlay for %s over the template rendered with props", (_, js, overlay) => {
    quiet();
    component("NoClass", "<p>{{title}}</p>", js);
    show("NoClass", { title: "still here" });
    expect(container.querySelector(".sc-logic-error")?.textContent).toBe(overlay);
    expect(text("p")).toBe("still here");
  });

  it("never takes a Component class from the page: a sibling without its own shows the overlay", () => {
    quiet();
    // The root page's own script declares a global class of that name.
    (globalThis as Record<string, unknown>).Component = class {};
    try {
      component("Sibling", "<p>{{title}}</p>", "const helper = 1;");
      show("Sibling", { title: "still here" });
      expect(container.querySelector(".sc-logic-error")?.textContent).toBe(
        "Sibling.dc.html: <script data-dc-script> must define `class Component extends DCLogic`",
      );
    } finally {
      delete (globalThis as Record<string, unknown>).Component;
    }
  });

  it("catches a render failure in its template and clears it at the next bump", () => {
    quiet();
    const bad = {
      get x(): string {
        throw new Error("kaput");
      },
    };
    component("Boom", "<p>{{bad.x}}</p>");
    show("Boom", { bad });
    expect(container.querySelector(".sc-logic-error")?.textContent).toBe("Boom: kaput");
    expect(container.querySelector(".sc-placeholder-error")?.textContent).toBe("Boom: kaput");
    act(() => rt.updateHtml("Boom", "<p>fine</p>"));
    expect(container.querySelector(".sc-logic-error")).toBeNull();
    expect(text("p")).toBe("fine");
  });

  it("fetches a component used by name once, and shows a sized placeholder when it does not exist", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    component("Shelf", '<dc-import name="Gone"/><dc-import name="Gone" hint-size="40px, 8px"/>');
    show("Shelf");
    await settle();
    expect(fetches).toEqual(["./Gone.dc.html"]);
    const boxes = Array.from(container.querySelectorAll<HTMLElement>(".sc-placeholder"));
    expect(boxes.map((b) => [b.style.width, b.style.height, b.title])).toEqual([
      ["100%", "60px", "Gone"],
      ["40px", "8px", "Gone"],
    ]);
    expect(error).toHaveBeenCalledTimes(1);
    expect(error.mock.calls[0].slice(0, 4)).toEqual(["[dc-runtime] sibling fetch for <Gone/> failed:", "./Gone.dc.html", "returned", 404]);
  });

  it("lets an update that arrived during the fetch win over the fetched document", async () => {
    files["./Late.dc.html"] = "<x-dc><p>fetched</p></x-dc>";
    component("Host", '<dc-import name="Late"/>');
    show("Host");
    act(() => rt.updateHtml("Late", "<p>streamed</p>"));
    await settle();
    expect(text("p")).toBe("streamed");
  });

  it("shows a streaming template as it grows, with shimmering holes and the hint size held", () => {
    component("Page", '<dc-import name="Tile" hint-size="120px,30px"/>');
    show("Page");
    act(() => rt.dcUpdate("Tile", "html", "<b>{{title}}", true));
    expect(document.documentElement.classList.contains("sc-dc-streaming")).toBe(true);
    const tile = container.querySelector<HTMLElement>('[data-sc-name="Tile"]');
    expect(tile?.className).toBe("sc-host sc-streaming-html");
    expect([tile?.style.minWidth, tile?.style.minHeight]).toEqual(["120px", "30px"]);
    expect(tile?.querySelector(".sc-interp.sc-missing")?.textContent).toBe("title");
    act(() => rt.dcUpdate("Tile", "html", "<b>{{title}}</b><i>done</i>", false));
    expect(document.documentElement.classList.contains("sc-dc-streaming")).toBe(false);
    expect(tile?.className).toBe("sc-host");
    expect(tile?.style.cssText ?? "").toBe("");
    expect(text("i")).toBe("done");
  });

  it.each([
    ["an sc-for row", "List", '<sc-for list="{{rows}}" as="r"><dc-import name="Counter"/>', "<i>more</i></sc-for>"],
    ["an sc-if body", "List", '<sc-if value="{{on}}"><dc-import name="Counter"/>', "<i>more</i></sc-if>"],
    ["a text around a slot's hole", "Slot", "<i>{{children}}", " more</i>"],
  ])("keeps a component's state when a streamed template grows a sibling next to it in %s", (_, streamed, start, rest) => {
    component("Counter", '<p>{{label}}:{{count}}</p><button onclick="{{inc}}">+</button>', COUNTER_V1);
    component("Slot", "<i>{{children}}</i>");
    component("List", '<dc-import name="Slot"><dc-import name="Counter"/></dc-import>');
    act(() => rt.dcUpdate("List", "js", "class Component extends DCLogic { renderVals() { return { rows: [1], on: true }; } }", false));
    act(() => rt.dcUpdate(streamed, "html", start, true));
    show("List");
    act(() => (container.querySelector("button") as HTMLButtonElement).click());
    expect(text("p")).toBe("v1:1");
    act(() => rt.dcUpdate(streamed, "html", start + rest, false));
    expect(text("i")).toMatch(/more$/);
    expect(text("p")).toBe("v1:1");
  });

  it("never runs a streaming logic script, and keeps the previous template when a compile fails", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    component("Steady", "<p>v1</p>");
    show("Steady");
    act(() => rt.dcUpdate("Steady", "js", "throw new Error('partial')", true));
    expect(container.querySelector(".sc-host")?.className).toBe("sc-host sc-streaming-js");
    act(() => rt.updateHtml("Steady", '<p style-hover="}{">v2</p>'));
    expect(text("p")).toBe("v1");
    expect(rt.templateSource("Steady")).toBe('<p style-hover="}{">v2</p>');
    expect(error.mock.calls[0][0]).toBe("[dc-runtime] template compile FAILED for");
  });

  it("takes props metadata updates and drops a logic evaluation overtaken by a newer one", () => {
    act(() => rt.dcUpdate("Meta", "props", '{"$preview":{"width":1,"height":2},"title":{}}', false));
    expect(rt.registry.get("Meta").propsMeta).toEqual({ title: {} });
    expect(rt.registry.get("Meta").preview).toEqual({ width: 1, height: 2 });
    const g = globalThis as unknown as { __rt: Runtime };
    g.__rt = rt;
    rt.updateJs("Meta", "__rt.updateJs('Meta', 'class Component extends DCLogic { tag() { return 2; } }'); class Component extends DCLogic {}");
    const Logic = rt.registry.get("Meta").Logic as unknown as { prototype: { tag?: () => number } };
    expect(Logic.prototype.tag?.()).toBe(2);
  });
});
