import { describe, expect, it } from "vitest";
import type { DesignPack } from "../model/records";
import { memoryPack, TEST_WORKSPACE } from "../testing/memoryPack";
import { buildPreview, compileDesignScript, escapeScriptClose } from "./buildPreview";

const WS = TEST_WORKSPACE;

function packOf(files: Record<string, string>, extra: Partial<DesignPack> = {}, unlisted: Record<string, string> = {}) {
  const { pack, read, reads } = memoryPack(files, extra, unlisted);
  return { pack, build: (entry?: string) => buildPreview(read, WS, pack, entry), reads };
}

const count = (text: string, part: string) => text.split(part).length - 1;

describe("preview build: stylesheets and scripts", () => {
  const page = [
    "<!doctype html><html><head>",
    '<link rel="stylesheet" href="./site.css">',
    "<link rel='stylesheet' href='../site.css'/>",
    '<link rel="stylesheet" href="/site.css">',
    '<link rel="stylesheet" href="site.css?v=2">',
    '<link rel="icon" href="site.css">',
    "<link rel=stylesheet href=\"site.css\">",
    '<link rel="stylesheet alternate" href="site.css">',
    '<link rel="stylesheet" href="https://cdn.example/x.css">',
    "</head><body>",
    '<script type="module" src="app.js"></script>',
    '<script src="https://cdn.example/lib.js"></script>',
    '<script defer src="gone.js"></script>',
    "</body></html>",
  ].join("\n");
  const files = {
    "pages/a.html": page,
    "site.css": "body{content:'$&'}",
    "pages/site.css": "wrong{}",
    "app.js": 'const t = "</SCRIPT><b>";',
  };

  it("inlines from the pack root, marks what it cannot find and leaves the rest alone", async () => {
    const { build } = packOf(files);
    const html = await build();
    expect(count(html, "<style>\nbody{content:'$&'}\n</style>")).toBe(1);
    expect(html).not.toContain("wrong{}");
    for (const missing of ["../site.css", "/site.css", "site.css?v=2", "gone.js"]) {
      expect(html).toContain(`<!-- [design-preview] missing: ${missing} -->`);
    }
    for (const kept of [
      '<link rel="icon" href="site.css">',
      '<link rel=stylesheet href="site.css">',
      '<link rel="stylesheet alternate" href="site.css">',
      '<link rel="stylesheet" href="https://cdn.example/x.css">',
      '<script src="https://cdn.example/lib.js"></script>',
    ]) {
      expect(html).toContain(kept);
    }
  });

  it("inlines a local script as a plain script whose code cannot end the element early", async () => {
    const html = await packOf(files).build();
    expect(html).toContain('<script>\nconst t = "<\\/script><b>";\n</script></script>');
    expect(html).not.toMatch(/type="module"/);
    // Nothing of the inlined code closes the element before its own end.
    const code = html.slice(html.indexOf("<script>\nconst t"));
    expect(code.toLowerCase().indexOf("</script")).toBe(code.indexOf('";\n</script>') + 3);
  });

  it("never reads a file the pack does not list", async () => {
    const { build, reads } = packOf({ "index.html": '<link rel="stylesheet" href="secret.css"><script src="../../x.js"></script>' }, {}, { "secret.css": "s{}" });
    const html = await build();
    expect(html).toContain("missing: secret.css");
    expect(reads.every((p) => p.endsWith("/index.html"))).toBe(true);
  });
});

describe("preview build: component imports and siblings", () => {
  const entry = [
    "<html><head><title>x</title></head><body>",
    '<x-import from="./Chart.jsx" component="Chart" data-x="1"/>',
    '<x-import src="{{dynamic}}" name="Dyn">',
    '<dc-import name="Card"></dc-import>',
    '<dc-import name="Nope">',
    "</body></html>",
  ].join("\n");
  const files = {
    "index.html": entry,
    "Chart.jsx": "window.Chart = () => <div className='c'>chart</div>;",
    "Card.dc.html": '<x-dc><b>card</b> </script> \u2028 "quote" \\ </x-dc><x-import from="Chart.jsx" component="Chart">',
  };

  it("inlines named modules once, rewrites their tags and serves sibling documents through the shim", async () => {
    const html = await packOf(files).build();
    expect(html).toContain('<x-import component="Chart" data-x="1" component-from-global-scope="Chart">');
    expect(html).toContain('<x-import src="{{dynamic}}" name="Dyn">');
    expect(count(html, "React.createElement('div'")).toBe(1);
    expect(html).not.toContain("_jsxFileName");
    // The block sits right after the head tag: the module, then the shim.
    const head = html.indexOf("<head>") + "<head>".length;
    expect(html.slice(head, head + 9)).toBe("\n<script>");
    expect(html.indexOf("(function(){var docs=")).toBeGreaterThan(html.indexOf("React.createElement"));
    expect(html.indexOf("(function(){var docs=")).toBeLessThan(html.indexOf("<title>"));

    const shim = /<script>(\(function\(\)\{var docs=[\s\S]*?)<\/script>/.exec(html)![1];
    expect(shim).not.toContain("<");
    const own = async () => "own fetch";
    const win: { fetch: (input: unknown) => Promise<unknown> } = { fetch: own };
    new Function("window", shim)(win);
    const card = (await (await (win.fetch("https://any.host/deep/Card.dc.html?x=1#y") as Promise<Response>)).text());
    expect(card).toBe('<x-dc><b>card</b> </script> \u2028 "quote" \\ </x-dc><x-import component="Chart" component-from-global-scope="Chart">');
    expect(await win.fetch({ url: "/Card.dc.html" }).then((r) => (r as Response).status)).toBe(200);
    expect(await win.fetch("Nope.dc.html")).toBe("own fetch");
  });

  it("adds nothing for a sibling the pack does not have", async () => {
    const html = await packOf({ "index.html": '<head></head><dc-import name="Card">' }).build();
    expect(html).toBe('<head></head><dc-import name="Card">');
  });

  it("puts the block before the whole text when there is no head tag", async () => {
    const html = await packOf({ "index.htm": '<header></header><x-import from="m.js" name="M">', "m.js": "var M=1;" }).build();
    expect(html.startsWith("<script>\nvar M=1;\n</script>\n<header>")).toBe(true);
  });
});

describe("preview build: entry and compiling", () => {
  it.each([
    ["a pack without HTML files", { "a.css": "x" }, undefined, "No HTML entry file found in pack"],
    ["a chosen page that is not listed", { "a.html": "x" }, "b.html", "Entry file not found in pack: b.html"],
    ["a listed entry that cannot be read", { "a.html": "x" }, "a.html", "Entry file not found in pack: a.html"],
  ])("fails for %s", async (_, files, entry, message) => {
    const { pack } = packOf(files);
    const broken = entry === "a.html" ? () => Promise.reject(new Error("EIO")) : async () => "x";
    await expect(buildPreview(broken, WS, pack, entry)).rejects.toThrow(message);
  });

  it.each([
    ["a.tsx", "const a = <b>{1 as number}</b>;", "React.createElement"],
    ["a.ts", "const a: number = 1;", "const a = 1;"],
    ["a.ts", "const a = <b/>;", "/* sucrase compile error for a.ts */"],
    ["a.js", "const a: number = <b/>;", "const a: number = <b/>;"],
  ])("compiles %s by its extension", (name, code, expected) => {
    expect(compileDesignScript(code, name)).toContain(expected);
  });

  it("escapes closing script tags in any case", () => {
    expect(escapeScriptClose("a</ScRiPt>b</script")).toBe("a<\\/script>b<\\/script");
  });
});
