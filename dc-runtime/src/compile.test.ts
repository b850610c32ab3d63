// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ReactElement, ReactNode } from "react";
import { compileTemplate } from "./compile";
import { h } from "./react";
import { installReact, markup } from "./testSupport";
import type { CompileHost, RenderCtx } from "./types";

installReact();
afterEach(() => {
  vi.restoreAllMocks();
  document.body.removeAttribute("data-dc-editor-on");
});

type Props = Record<string, unknown>;
const components = new Map<string, (p: Props) => ReactNode>();

function fakeHost(over: Partial<CompileHost> = {}): CompileHost {
  return {
    component: (name) => {
      let c = components.get(name);
      if (!c) {
        c = (p: Props) => h("dc-" + name.toLowerCase(), null, p.children as ReactNode);
        components.set(name, c);
      }
      return c;
    },
    placeholder: ({ key, name, error }) => h("i", { key, className: "ph" }, `${name}|${error ?? ""}`),
    helmet: () => () => null,
    loadExternal: () => {},
    resolveExternal: () => null,
    resolveExternalGlobal: () => null,
    resolveExternalError: () => null,
    pseudoClass: (pseudo, css) => `p-${pseudo}-${css.length}`,
    ...over,
  };
}

const ctx = (streaming = false, name = "T"): RenderCtx => ({ __name: name, __streamingNow: streaming });
const render = (tpl: string, vals: Props = {}, c: RenderCtx = ctx(), host = fakeHost()) =>
  compileTemplate(tpl, host)(vals, c);

/** The first element of a render result, for prop-level checks. */
function first(nodes: ReactNode[]): ReactElement<Props> {
  return nodes.find((n) => typeof n === "object" && n !== null) as ReactElement<Props>;
}

describe("compileTemplate: markup", () => {
  it.each<[string, string, Props, string]>([
    ["holes in text", "<p>{{a}} and {{b}}!</p>", { a: 1, b: "x" }, '<p><span class="sc-interp">1</span> and <span class="sc-interp">x</span>!</p>'],
    ["0 renders, false and null do not", "<p>{{z}}|{{f}}|{{n}}</p>", { z: 0, f: false, n: null }, '<p><span class="sc-interp">0</span>||</p>'],
    ["a hole holding elements", "<div>{{el}}</div>", { el: h("b", null, "x") }, "<div><b>x</b></div>"],
    ["two holes in a title", '<a title="{{a}} {{b}}">x</a>', { a: "one", b: "two" }, '<a title="one two">x</a>'],
    ["undefined contributes nothing", '<a title="n={{missing}}">x</a>', {}, '<a title="n=">x</a>'],
    ["style text", '<p style="color: red; margin-top: 2px">x</p>', {}, '<p style="color:red;margin-top:2px">x</p>'],
    ["class, for and pseudo classes", '<label class="a" for="i" style-hover="color:red">x</label>', {}, '<label class="a p-hover-9" for="i">x</label>'],
    ["controlled form values", '<input value="{{v}}" type="checkbox" checked="{{c}}">', {}, '<input type="checkbox" value=""/>'],
    ["blank line between tags", "<p>a</p>\n<p>b</p>\n  <p>c</p>", {}, "<p>a</p><p>b</p>\n  <p>c</p>"],
    ["comments dropped", "<p><!-- c -->x</p>", {}, "<p>x</p>"],
    ["sc-if literal 0 is text, so true", '<sc-if value="0">yes</sc-if>', {}, "yes"],
    ["sc-if hole 0 is false", '<sc-if value="{{z}}">yes</sc-if>', { z: 0 }, ""],
    ["sc-if literal false is text", '<sc-if value="false">yes</sc-if>', {}, "yes"],
    [
      "sc-for rows in a table body",
      '<table><tbody><sc-for list="{{rows}}" as="r"><tr><td>{{r.name}}</td><td>{{$index}}</td></tr></sc-for></tbody></table>',
      { rows: [{ name: "a" }, { name: "b" }] },
      '<table><tbody><tr><td><span class="sc-interp">a</span></td><td><span class="sc-interp">0</span></td></tr><tr><td><span class="sc-interp">b</span></td><td><span class="sc-interp">1</span></td></tr></tbody></table>',
    ],
    [
      "nested loops hide outer names",
      '<sc-for list="{{outer}}"><sc-for list="{{item.inner}}">{{item}}{{$index}};</sc-for></sc-for>',
      { outer: [{ inner: ["x", "y"] }] },
      '<span class="sc-interp">x</span><span class="sc-interp">0</span>;<span class="sc-interp">y</span><span class="sc-interp">1</span>;',
    ],
    ["select options stay in place", '<select value="{{v}}"><sc-for list="{{opts}}"><option value="{{item}}">{{item}}</option></sc-for></select>', { v: "b", opts: ["a", "b"] }, '<select><option value="a"><span class="sc-interp">a</span></option><option value="b" selected=""><span class="sc-interp">b</span></option></select>'],
  ])("%s", (_, tpl, vals, out) => {
    expect(markup(render(tpl, vals))).toBe(out);
  });

  // Rows inherit the enclosing scope; what a row reads must not depend on how large it is or where its values sit.
  const LOOPS = '<sc-for list="{{outer}}" as="o"><sc-for list="{{o.inner}}">{{title}}:{{o.id}}.{{item}}{{$index}};</sc-for></sc-for>';
  const LOOP_DATA = { title: "T", outer: [{ id: 1, inner: ["x", "y"] }, { id: 2, inner: ["z"] }] };
  const padded = (n: number) => Object.fromEntries(Array.from({ length: n }, (_, i) => [`pad${i}`, i]));
  it.each<[string, Props]>([
    ["a small plain scope", LOOP_DATA],
    ["a large scope", { ...padded(40), ...LOOP_DATA }],
    ["a scope with inherited values", Object.assign(Object.create({ title: "T" }) as Props, { outer: LOOP_DATA.outer })],
  ])("rows read the same values from %s", (_, vals) => {
    const sp = (v: string) => `<span class="sc-interp">${v}</span>`;
    const rows = [["1", "x", "0"], ["1", "y", "1"], ["2", "z", "0"]];
    expect(markup(render(LOOPS, vals))).toBe(rows.map(([id, it, i]) => `${sp("T")}:${sp(id)}.${sp(it)}${sp(i)};`).join(""));
  });

  it("marks missing values while streaming, and shows them in the editor", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(markup(render("<p>{{ nope.x }}</p>", {}, ctx(true)))).toBe('<p><span class="sc-interp sc-missing">nope.x</span></p>');
    document.body.setAttribute("data-dc-editor-on", "");
    expect(markup(render("<p>{{ nope.x }}</p>"))).toBe('<p><span class="sc-interp sc-unresolved">{{ nope.x }}</span></p>');
    expect(warn).not.toHaveBeenCalled();
  });

  it("warns once per component and message about a hole that never resolves", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const fn = compileTemplate("<p>{{ ghost }}</p>", fakeHost());
    fn({}, ctx(false, "Once"));
    fn({}, ctx(false, "Once"));
    expect(warn.mock.calls).toEqual([["[dc-runtime] Once: {{ ghost }} never resolved — rendered as empty"]]);
  });

  it("renders a non-list sc-for as nothing and warns with its type; while streaming it shows placeholder rows", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const tpl = '<sc-for list="{{s}}" hint-placeholder-count="2"><b>{{item.name}}</b></sc-for>';
    expect(markup(render(tpl, { s: "abc" }, ctx(false, "ForText")))).toBe("");
    expect(markup(render(tpl, { s: "abc" }, ctx(false, "ForText")))).toBe("");
    expect(warn.mock.calls).toEqual([['[dc-runtime] ForText: sc-for list="{{s}}" is not an array (string)']]);
    expect(markup(render(tpl, {}, ctx(true)))).toBe(
      '<b><span class="sc-interp sc-missing">item.name</span></b><b><span class="sc-interp sc-missing">item.name</span></b>',
    );
    expect(markup(render(tpl, {}, ctx(false, "ForNone")))).toBe("");
    expect(warn).toHaveBeenCalledTimes(1);
  });

  it("uses the placeholder value of sc-if only while streaming", () => {
    const tpl = '<sc-if value="{{v}}" hint-placeholder-val="{{fallback}}">on</sc-if>';
    expect(markup(render(tpl, { fallback: true }, ctx(true)))).toBe("on");
    expect(markup(render(tpl, { fallback: true }, ctx(false)))).toBe("");
  });
});

describe("compileTemplate: props", () => {
  it("restores camelCase names and passes a lone hole's value unchanged", () => {
    const el = first(render('<div tabIndex="2" tabindex="3" title="{{n}}" data-list="{{xs}}"></div>', { n: 3, xs: [1] }));
    expect(el.props).toMatchObject({ tabIndex: "2", tabindex: "3", title: 3, "data-list": [1] });
  });

  it("maps DOM event names to React's and binds handler functions", () => {
    const go = () => {};
    const el = first(render('<button onclick="{{go}}" ondblclick="{{go}}" ondoubleclick="{{go}}" onpointerdown="{{go}}" onKeyDown="{{go}}" onfoo="{{go}}"></button>', { go }));
    expect(el.props).toMatchObject({ onClick: go, onDoubleClick: go, onPointerDown: go, onKeyDown: go, onFoo: go });
    expect(Object.keys(el.props)).not.toContain("onDblclick");
  });

  it("drops a handler that is not a function, with one warning", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const el = first(render('<button onclick="alert(1)" onchange="{{nothing}}">x</button>', {}, ctx(false, "Literal")));
    expect(el.props.onClick).toBeUndefined();
    expect(el.props.onChange).toBeUndefined();
    expect(warn.mock.calls).toEqual([["[dc-runtime] Literal: onClick is not a function (string) — handler dropped"]]);
  });

  it("numbers every template element and keeps the number on the output", () => {
    const fn = compileTemplate('<div><p>a</p><dc-import name="Card" style="left:1px" user-name="x"/></div><span></span>', fakeHost());
    expect(fn.__annotated).toBe(
      '<div data-dc-tpl="0"><p data-dc-tpl="1">a</p><dc-import user-name="x" data-dc-tpl="2"></dc-import></div><span data-dc-tpl="3"></span>',
    );
    const div = first(fn({}, ctx()));
    expect(div.props["data-dc-tpl"]).toBe("0");
  });

  it("throws when a pseudo-class rule is rejected", () => {
    const host = fakeHost({
      pseudoClass: () => {
        throw new SyntaxError("bad rule");
      },
    });
    expect(() => compileTemplate('<p style-hover="}{">x</p>', host)).toThrow("bad rule");
  });
});

describe("compileTemplate: dc-import", () => {
  it("renders the named component with host style, hint, camelCased props and children", () => {
    const nodes = render(
      '<dc-import name="Card" hint-size="10px,20px" style="position:absolute;left:10px;color:red" user-name="{{u}}" class="k"/><dc-import component="Other"><b>kid</b></dc-import>',
      { u: "ann" },
    );
    const [card, other] = nodes as ReactElement<Props>[];
    expect(card.type).toBe(components.get("Card"));
    expect(card.props).toEqual({ __hintSize: "10px,20px", __tplId: "0", __hostStyle: { position: "absolute", left: "10px" }, userName: "ann", class: "k" });
    expect(other.type).toBe(components.get("Other"));
    expect(markup(other)).toBe("<dc-other><b>kid</b></dc-other>");
  });
});

describe("compileTemplate: x-import", () => {
  it("loads at compile time, resolves by export or global name and drops its own attributes", () => {
    const loads: string[] = [];
    const Widget = (p: Props) => h("em", null, String(p.label));
    const host = fakeHost({
      loadExternal: (kind, url) => loads.push(`${kind} ${url}`),
      resolveExternal: (url, name) => (url === "./w.js" && name === "Widget" ? Widget : null),
      resolveExternalGlobal: (_url, name) => (name === "my-chart" ? "my-chart" : null),
    });
    const fn = compileTemplate(
      '<x-import from="./w.js" component="Widget" label="{{l}}" style="top:3px"/><x-import src="./c.TSX?v=1" component-from-global-scope="my-chart" data-x="1"/>',
      host,
    );
    expect(loads).toEqual(["js ./w.js", "jsx ./c.TSX?v=1"]);
    const out = fn({ l: "hi" }, ctx());
    expect(markup(out)).toBe('<div class="sc-host-x" style="top:3px"><em>hi</em></div><div class="sc-host-x" style="display:contents"><my-chart dataX="1"></my-chart></div>');
  });

  it("shows the placeholder with the module's error, or the literal-URL message for a bound URL", () => {
    const loads: string[] = [];
    const host = fakeHost({
      loadExternal: (_k, url) => loads.push(url),
      resolveExternalError: (url, name) => `no export named "${name}" in ${url}`,
    });
    const fn = compileTemplate('<x-import from="{{u}}" component="A"/><x-import from="./m.js" name="B"/>', host);
    expect(loads).toEqual(["./m.js"]);
    expect(markup(fn({ u: "./x.js" }, ctx()))).toBe(
      '<div class="sc-host-x" style="display:contents"><i class="ph">A|x-import `from` cannot contain {{ … }} — module URLs are resolved at parse time; use a literal URL</i></div>' +
        '<div class="sc-host-x" style="display:contents"><i class="ph">B|no export named &quot;B&quot; in ./m.js</i></div>',
    );
  });
});
