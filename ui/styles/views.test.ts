// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

const repo = join(__dirname, "..", "..");
const read = (rel: string) => readFileSync(join(repo, rel), "utf8");
const stripComments = (css: string) => css.replace(/\/\*[\s\S]*?\*\//g, "");
const sheet = (name: string) => stripComments(read(`ui/styles/${name}`));
const allSheets = ["tokens.css", "themes.css", "base.css", "frame.css", "shell.css", "components.css", "launcher-rail.css", "views.css"]
  .map(sheet)
  .join("\n");
const selectorClasses = new Set([...allSheets.replace(/url\([^)]*\)/g, "").matchAll(/\.([a-zA-Z][\w-]*)/g)].map((m) => m[1]));

// Static class names written in a view's className attributes (dynamic parts are skipped).
function emittedClasses(rel: string): string[] {
  const src = read(rel);
  const out = new Set<string>();
  for (const m of src.matchAll(/className=(?:"([^"]*)"|\{([^}]*)\})/g)) {
    const expr = m[1] ?? m[2] ?? "";
    const literals = m[1] !== undefined ? [expr] : [...expr.matchAll(/"([^"]*)"|'([^']*)'|`([^`]*)`/g)].map((x) => x[1] ?? x[2] ?? x[3] ?? "");
    for (const lit of literals) for (const w of lit.replace(/\$\{[^}]*\}/g, " ").split(/\s+/)) if (/^[a-z][a-z0-9-]*$/.test(w)) out.add(w);
  }
  return [...out];
}

describe("view stylesheet", () => {
  it("names only custom properties that the tokens, the themes, the theme code or the sheet itself define", () => {
    const defined = new Set([...allSheets.matchAll(/(--[\w-]+)\s*:/g)].map((m) => m[1]));
    // Set inline by the library header from the product record.
    defined.add("--product-color");
    for (const m of read("ui/styles/theme.ts").matchAll(/"(--[\w-]+)"/g)) defined.add(m[1]);
    const used = new Set<string>();
    for (const name of ["components.css", "views.css"]) for (const m of sheet(name).matchAll(/var\((--[\w-]+)/g)) used.add(m[1]);
    expect([...used].filter((p) => !defined.has(p))).toEqual([]);
  });

  it("declares none of the properties the appearance code writes on the root, so none is reset below it", () => {
    const written = [...read("ui/styles/theme.ts").matchAll(/setProperty\("(--(?:doc-scale|editor-[\w-]+))"/g)].map((m) => m[1]);
    expect(written.length).toBeGreaterThan(3);
    expect(written.filter((p) => new RegExp(`${p}\\s*:`).test(allSheets))).toEqual([]);
  });

  it.each([
    "documents/templates/DocTemplatePicker.tsx",
    "documents/templates/DocTemplateEditor.tsx",
    "planning/inspector/TaskBoardPanel.tsx",
    "documents/sync/ConnectedFoldersSection.tsx",
    "ui/app/workspace/chrome/TopBar.tsx",
    "ui/app/workspace/chrome/JobsPopover.tsx",
  ])("has a rule for every class %s emits", (rel) => {
    const missing = emittedClasses(rel).filter((c) => !selectorClasses.has(c));
    expect(missing).toEqual([]);
  });

  it("keeps no selectors under names the views no longer emit", () => {
    for (const stale of ["tpl-cards", "tpl-category", "tpl-icon", "tb-check", "tb-feature"]) {
      expect(selectorClasses.has(stale), stale).toBe(false);
    }
  });
});

describe("view stylesheet cascade", () => {
  const mount = (html: string) => {
    document.head.innerHTML = `<style>${sheet("views.css")}</style>`;
    document.body.innerHTML = html;
    return document.body.firstElementChild as HTMLElement;
  };

  it("fills a finished mind-map node's dot with its priority colour, not its state colour", () => {
    const node = mount(`<div class="rmm-node state-done"><span class="rmm-dot" data-prio="high"></span></div>`);
    const dot = node.querySelector(".rmm-dot") as HTMLElement;
    expect(getComputedStyle(dot).getPropertyValue("background")).toBe("var(--rmm-prio)");
    const plain = mount(`<div class="rmm-node state-done"><span class="rmm-dot"></span></div>`).querySelector(".rmm-dot") as HTMLElement;
    expect(getComputedStyle(plain).getPropertyValue("background")).toBe("var(--rmm-c)");
  });

  it("draws a product header without a colour in the accent colour", () => {
    expect(sheet("views.css")).toMatch(/\.lib-product \{[^}]*border-left: 3px solid var\(--product-color, var\(--accent\)\)/);
  });
});
