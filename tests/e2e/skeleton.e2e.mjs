// The native skeleton in a real window: window, channel, further windows, navigation filter,
// page policy and the refusal of calls from frames.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, waitForPage } from "./lib/app.mjs";

describe("native skeleton", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  it("opens the main window titled Vantrel at 1280 x 832", async () => {
    assert.equal(await app.browser.getTitle(), "Vantrel");
    const size = await app.browser.execute(() => [window.innerWidth, window.innerHeight]);
    assert.deepEqual(size, [1280, 832]);
    assert.equal(await app.browser.execute(() => window.__vantrelIpc.label), "main");
  });

  it("cannot be made smaller than 880 x 600", async () => {
    try {
      await app.browser.setWindowSize(400, 300);
    } catch {
      /* the window manager may refuse outright; the page size below is what counts */
    }
    await new Promise((r) => setTimeout(r, 300));
    const [w, h] = await app.browser.execute(() => [window.innerWidth, window.innerHeight]);
    assert.ok(w >= 880 && h >= 600, `page shrank to ${w} x ${h}`);
    await app.browser.setWindowSize(1280, 832).catch(() => undefined);
  });

  it("answers a command through the real channel and keeps the settings file", async () => {
    assert.deepEqual(await app.invoke("write_settings", { contents: '{"a":1}' }), { ok: true, value: null });
    assert.equal(readFileSync(join(app.configDir, "settings.json"), "utf8"), '{"a":1}');
    assert.deepEqual(await app.invoke("read_settings"), { ok: true, value: '{"a":1}' });
  });

  it("rejects with the error text as a plain string", async () => {
    const r = await app.invoke("git_log_file", { workspacePath: "/x", limit: -1 });
    assert.equal(r.ok, false);
    assert.equal(r.type, "string");
    assert.match(r.failure, /^invalid args `limit` for command `git_log_file`/);
    const unknown = await app.invoke("Read_settings");
    assert.deepEqual([unknown.ok, unknown.failure], [false, "command Read_settings not found"]);
  });

  it("hands an unusual workspace path unchanged to a further window", async () => {
    const path = '/tmp/a "quoted" \\ back\nline ünï 漢字';
    const before = await app.browser.getWindowHandles();
    assert.deepEqual(await app.invoke("open_new_window", { path }), { ok: true, value: null });
    let handles = before;
    await app.browser.waitUntil(async () => (handles = await app.browser.getWindowHandles()).length > before.length, {
      timeout: 10000,
    });
    const main = await app.browser.getWindowHandle();
    const fresh = handles.find((h) => !before.includes(h));
    await app.browser.switchToWindow(fresh);
    await waitForPage(app.browser);
    const seen = await app.browser.execute(() => [window.__vantrelInitialWorkspace, window.__vantrelIpc.label]);
    assert.equal(seen[0], path);
    assert.match(seen[1], /^win-\d+-\d+$/);
    await app.browser.closeWindow();
    await app.browser.switchToWindow(main);
  });

  it("refuses a navigation to an outside address", async () => {
    const url = await app.browser.getUrl();
    await app.browser.execute(() => {
      window.location.href = "https://example.org/";
    });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await app.browser.getUrl(), url);
  });

  it("sends the release policy with HTML pages", async () => {
    const csp = await app.browser.executeAsync((done) => {
      fetch("/design-preview-frame.html").then((r) => done(r.headers.get("content-security-policy")));
    });
    assert.match(csp, /^default-src 'self'; img-src/);
    assert.match(csp, /script-src 'self' 'unsafe-inline' 'unsafe-eval' blob:/);
    const js = await app.browser.executeAsync((done) => {
      const src = document.querySelector("script[type=module]").getAttribute("src");
      fetch(src).then((r) => done(r.headers.get("content-security-policy")));
    });
    assert.equal(js, null);
  });

  it("refuses host commands called from a frame", async () => {
    const r = await app.browser.executeAsync((done) => {
      const frame = document.createElement("iframe");
      frame.setAttribute("sandbox", "allow-scripts");
      frame.src = "/design-preview-frame.html";
      window.addEventListener("message", (e) => {
        if (e.data && e.data.probe) done(e.data.probe);
      });
      frame.onload = () => {
        frame.contentWindow.postMessage(
          {
            __vantrelPreviewHtml: `<script>
              const out = { hasIpc: !!window.__vantrelIpc };
              const h = window.webkit && window.webkit.messageHandlers.vantrel;
              if (!h) { out.missing = "no handler"; parent.postMessage({ probe: out }, "*"); }
              else h.postMessage(JSON.stringify({ token: "", name: "read_settings", args: {} }))
                .then((t) => { out.reply = JSON.parse(t); parent.postMessage({ probe: out }, "*"); });
            </script>`,
          },
          "*",
        );
      };
      document.body.appendChild(frame);
    });
    assert.equal(r.hasIpc, false);
    assert.equal(r.reply?.ok ?? false, false);
    assert.match(r.reply?.error ?? r.missing, /refused|no handler/);
  });
});

describe("a page left alone", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.stop();
  });

  /** The share of memory of the app's web process, found by the app's own config folder. */
  const webProcessPss = () => {
    const mark = `XDG_CONFIG_HOME=${join(app.home, "config")}`;
    for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
      try {
        if (!readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces")) continue;
        if (!readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(mark)) continue;
        return Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))[1]) * 1024;
      } catch {
        // Gone, or not ours to read.
      }
    }
    throw new Error("the app's web process was not found");
  };

  it("gives back the garbage of its last work a few seconds after the user's last input", async () => {
    // 160 MB that live long enough to be old, then let go of.
    await app.browser.execute(() => {
      window.__kept = Array.from({ length: 200 }, (_, i) => new Array(100_000).fill(i));
    });
    await new Promise((r) => setTimeout(r, 500));
    await app.browser.execute(() => {
      window.__kept = null;
      document.body.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    });
    const held = webProcessPss();
    await new Promise((r) => setTimeout(r, 7000));
    const after = webProcessPss();
    assert.ok(after < held - 80e6, `Pss ${Math.round(held / 1e6)} MB -> ${Math.round(after / 1e6)} MB`);
  });
});
