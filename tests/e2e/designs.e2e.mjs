// A design pack imported through the app's own file adapter and shown by the preview pane in the
// real window: the frame page, sandboxed to scripts only, gets the built document by message and
// the component runtime renders it there. The frame is opaque to the app page, so a script of the
// pack checks the page from inside and posts its findings back.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { bundleEntry, injectBundle } from "../../bench/lib/inject.mjs";
import { startApp } from "./lib/app.mjs";

/** Inside the frame: waits for the rendered root, reports what it sees, then presses Escape. */
function probe() {
  const started = Date.now();
  const report = (result) => parent.postMessage({ __result: result }, "*");
  const poll = () => {
    const root = document.getElementById("dc-root");
    const cards = root ? [...root.querySelectorAll(".card")] : [];
    if (cards.length === 2) {
      const h1 = root.querySelector("h1");
      let parentBlocked = false;
      try {
        void parent.document.title;
      } catch {
        parentBlocked = true;
      }
      report({
        title: h1?.textContent,
        color: h1 ? getComputedStyle(h1).color : null,
        cards: cards.map((c) => c.textContent),
        closing: window.__closing,
        parentBlocked,
        ipc: typeof window.__vantrelIpc,
        rawLeft: document.querySelectorAll("x-dc").length,
      });
      document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
      return;
    }
    if (Date.now() - started > 15000) return report({ error: `no render; root: ${root ? root.innerHTML : "none"}` });
    setTimeout(poll, 20);
  };
  poll();
}

const PACK = {
  "index.html": `<!doctype html>
<html>
  <head>
    <meta charset="utf-8" />
    <title>E2E pack</title>
    <link rel="stylesheet" href="./site.css" />
    <script src="app.js"></script>
  </head>
  <body>
    <x-dc>
      <main>
        <h1 class="title">{{title}}</h1>
        <ul><sc-for list="{{items}}" as="it"><li><dc-import name="Card" label="{{it}}"></dc-import></li></sc-for></ul>
      </main>
    </x-dc>
    <script data-dc-script data-props='{"title":{"type":"string"},"$preview":{"width":360,"height":240}}'>
      class Component extends DCLogic {
        renderVals() {
          return { title: window.__appTitle, items: ["alpha", "beta"] };
        }
      }
    </script>
    <script>(${probe})();</script>
  </body>
</html>`,
  "app.js": 'window.__appTitle = "From app.js";\nwindow.__closing = "</script><b>";\n',
  "site.css": ".title { color: rgb(1, 2, 3); }\n",
  "Card.dc.html": '<x-dc><span class="card">Card {{label}}</span></x-dc>\n',
  "notes.md": "not a design file\n",
};

describe("design preview in the real window", () => {
  let app;
  let folders = [];
  let imported;
  let seen;
  let workspace;

  before(async () => {
    const code = await bundleEntry("designs/testing/previewPage.tsx");
    workspace = mkdtempSync(join(tmpdir(), "vantrel-designs-ws-"));
    const source = mkdtempSync(join(tmpdir(), "vantrel-designs-src-"));
    folders = [workspace, source];
    for (const [name, text] of Object.entries(PACK)) {
      mkdirSync(dirname(join(source, name)), { recursive: true });
      writeFileSync(join(source, name), text);
    }
    app = await startApp();
    await injectBundle(app.browser, code);
    await app.browser.setTimeout({ script: 30000 });
    imported = await app.browser.executeAsync(
      // The folder's listing order decides the first HTML file; Card.dc.html is one too.
      (ws, src, done) => window.__designs.show(ws, "p1", src, "index.html").then(done, (e) => done({ failure: String(e?.message ?? e) })),
      workspace,
      source,
    );
    assert.ok(Array.isArray(imported), `import failed: ${JSON.stringify(imported)}`);
    const deadline = Date.now() + 25000;
    for (;;) {
      seen = await app.browser.execute(() => window.__designs.state());
      if ((seen.results.length > 0 && seen.escapes > 0) || Date.now() > deadline) break;
      await new Promise((r) => setTimeout(r, 100));
    }
        assert.ok(seen.results.length > 0, `the frame reported nothing: ${JSON.stringify(seen)}`);
    assert.equal(seen.results[0].error, undefined, seen.results[0].error);
  });

  after(async () => {
    await app?.stop();
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  });

  it("imports the design files of the folder into the pack folder", () => {
    assert.deepEqual([...imported].sort(), ["Card.dc.html", "app.js", "index.html", "site.css"]);
    for (const name of imported) assert.ok(existsSync(join(workspace, ".vantrel/designs/p1", name)), name);
  });

  it("shows the pack in the app's frame page, sandboxed to scripts only and sized to the design", () => {
    assert.deepEqual(seen.frame, { sandbox: "allow-scripts", src: "/design-preview-frame.html", title: "Preview: E2E pack" });
    assert.equal(seen.box.width, "360px");
    assert.equal(seen.box.height, "240px");
    assert.match(seen.box.transform, /^scale\(\d/);
  });

  it("renders the component with the inlined stylesheet, script and sibling document", () => {
    const [result] = seen.results;
    assert.equal(result.title, "From app.js");
    assert.equal(result.color, "rgb(1, 2, 3)");
    assert.deepEqual(result.cards, ["Card alpha", "Card beta"]);
    assert.equal(result.closing, "</script><b>");
    assert.equal(result.rawLeft, 0);
    assert.deepEqual(seen.booted[0], {
      type: "__dc_booted",
      rootName: "design-preview-frame",
      propsMeta: { title: { type: "string" } },
      preview: { width: 360, height: 240 },
    });
  });

  it("keeps the design away from the app page and its command channel", () => {
    assert.equal(seen.results[0].parentBlocked, true);
    assert.equal(seen.results[0].ipc, "undefined");
  });

  it("passes Escape inside the frame on to the app page", () => {
    assert.equal(seen.escapes, 1);
  });
});
