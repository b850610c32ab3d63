// @vitest-environment jsdom
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { buildRuntimeText, checkRuntimeText, pinnedDigest } from "../build.mjs";

const GOOD = '"use strict";\n(function() { function hideRawTemplate() {} function loadReactUmd() {} window.__dcBoot = 1; })();';

describe("checks of the built text", () => {
  it.each([
    ["a good text", GOOD, []],
    ["a text without loadReactUmd", GOOD.replace("loadReactUmd", "loadReact"), ["missing the word loadReactUmd"]],
    ["a text with a closing script tag", GOOD.replace("{}", '{ "</SCRIPT>"; }'), ['contains "</script", so it cannot stand inline in a script element']],
    ["a sloppy-mode text", GOOD.replace('"use strict";', ""), ["does not begin in strict mode"]],
  ])("%s", (_, text, problems) => {
    expect(checkRuntimeText(text)).toEqual(problems);
  });

  it("pins a file only when the installed version is the one its address names", () => {
    const dir = mkdtempSync(join(tmpdir(), "dc-pin-"));
    mkdirSync(join(dir, "lib"));
    writeFileSync(join(dir, "lib", "package.json"), '{"version":"1.0.0"}');
    writeFileSync(join(dir, "lib", "x.js"), "abc");
    const pin = { define: "X", pkg: "lib", file: "x.js" };
    // sha384 of "abc"
    expect(pinnedDigest({ ...pin, version: "1.0.0" }, dir)).toBe("sha384-ywB1P0WjXou1oD1pmsZQBycsMqsO3tFjGotgWkP/W+2AhgcroefMI1i67KE0yCWn");
    expect(pinnedDigest({ ...pin, version: "1.0.1" }, dir)).toBeNull();
    expect(pinnedDigest({ ...pin, version: "1.0.0", file: "gone.js" }, dir)).toBeNull();
  });
});

const nodeModules = resolve(import.meta.dirname, "../../node_modules");
const umd = (pkg: string, file: string) => readFileSync(join(nodeModules, pkg, "umd", file), "utf8");

describe("the built runtime in a page", () => {
  it("boots a component document in a frame with only the window API as globals", async () => {
    const text = await buildRuntimeText({ log: () => {} });
    const frame = document.createElement("iframe");
    document.body.appendChild(frame);
    const win = frame.contentWindow as Window & Record<string, unknown>;
    const doc = frame.contentDocument as Document;
    const booted = new Promise<unknown>((done) => window.addEventListener("message", (e) => done(e.data), { once: true }));
    doc.body.innerHTML =
      '<x-dc><ul><sc-for list="{{items}}"><li>{{item}}</li></sc-for></ul></x-dc>' +
      "<script data-dc-script>class Component extends DCLogic { renderVals() { return { items: ['a', 'b'] }; } }</script>";
    const run = (code: string) => {
      const s = doc.createElement("script");
      s.text = code;
      doc.head.appendChild(s);
    };
    run(umd("react", "react.production.min.js"));
    run(umd("react-dom", "react-dom.production.min.js"));
    const before = new Set(Object.keys(win));
    run(text);
    expect(await booted).toEqual({ type: "__dc_booted", rootName: "Root", propsMeta: null, preview: null });
    const added = Object.keys(win).filter((k) => !before.has(k)).sort();
    expect(added).toEqual(["DCLogic", "StreamableLogic", "__dcAnnotatedTemplate", "__dcBoot", "__dcRegistry", "__dcRootName", "__dcSetProps", "__dcTemplateSource", "__dcUpdate", "getDC"].sort());
    await new Promise((r) => setTimeout(r, 20));
    expect(doc.getElementById("dc-root")?.querySelector("ul")?.textContent).toBe("ab");
    frame.remove();
  });
});
