// The design component runtime in the app's real preview frame: a component document with React,
// ReactDOM and the runtime inlined, posted into the sandboxed frame page. The frame is opaque to
// the app page, so a script inside the document checks the page and posts its findings back.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { startApp } from "./lib/app.mjs";
import {
  PROBE_SCRIPT,
  compose,
  inlineScript,
  readFixture,
  runInPreviewFrame,
  runtimeParts,
  scriptLiteral,
  templateOf,
} from "./fixtures/dc/frame.mjs";

/** Inside the frame, at the end of the body: before the boot, then after it through the window API. */
function pageChecks() {
  const xdc = document.querySelector("x-dc");
  const beforeBoot = {
    hidden: getComputedStyle(xdc).display === "none" && xdc.offsetParent === null && xdc.getClientRects().length === 0,
    visible: document.body.innerText,
  };
  const root = () => document.getElementById("dc-root");
  const title = () => root()?.querySelector("h1")?.textContent;
  const snap = () => ({
    title: title(),
    cards: [...root().querySelectorAll(".card")].map((c) => [c.textContent, c.title]),
    footer: root().querySelector(".footer")?.textContent ?? null,
    visible: document.body.innerText,
    rawLeft: document.querySelectorAll("x-dc").length,
  });
  // Listening after the runtime did, so this runs once the root has been booted.
  document.addEventListener("DOMContentLoaded", async () => {
    const out = { beforeBoot };
    if (!(await __probe.until(() => root()?.querySelectorAll(".card").length === 3))) {
      out.error = `no first render; #dc-root holds: ${root()?.innerHTML ?? "nothing"}`;
      return __probe.report(out);
    }
    out.first = snap();
    const name = (out.rootName = __dcRootName());
    out.cardSource = __dcTemplateSource("Card");
    // As an outside tool would, the moment the first render is in the page.
    __dcSetProps(name, { title: "At once" });
    await __probe.until(() => title() === "At once", 1500);
    out.atOnce = title();
    // Then again once React has run the first render's effects.
    await new Promise((r) => setTimeout(r, 200));
    __dcSetProps(name, { title: "Changed" });
    await __probe.until(() => title() === "Changed");
    out.overridden = snap();
    __dcSetProps(name, null);
    await __probe.until(() => title() === "Untitled");
    out.cleared = snap();
    __dcUpdate(name, "props", JSON.stringify({ title: { type: "string" }, count: { type: "number" } }), false);
    __probe.report(out);
  });
}

describe("design component runtime in the preview frame", () => {
  let app;
  let run;
  let scheme;
  const card = templateOf(readFixture("Card.dc.html"));

  before(async () => {
    app = await startApp();
    const parts = await runtimeParts();
    const html = compose(readFixture("Page.dc.html"), {
      head: [PROBE_SCRIPT, parts.react, parts.reactDom, parts.runtime].map(inlineScript),
      bodyEnd: [`__dcUpdate("Card", "html", ${scriptLiteral(card)}, false);`, `(${pageChecks})();`].map(inlineScript),
    });
    await app.browser.setTimeout({ script: 30000 });
    run = await app.browser.executeAsync(runInPreviewFrame, html, 20000);
    scheme = await app.browser.execute(() => location.protocol);
    assert.ok(run.result, `the frame reported nothing; booted messages: ${JSON.stringify(run.booted)}`);
    assert.equal(run.result.error, undefined, `${run.result.error}\nframe console: ${run.result.consoleErrors.join("\n")}`);
  });
  after(async () => {
    await app?.stop();
  });

  it("boots in the sandboxed frame and tells the parent its root, props and preview", () => {
    assert.deepEqual(run.booted[0], {
      type: "__dc_booted",
      rootName: "design-preview-frame",
      propsMeta: { title: { type: "string" } },
      preview: { width: 360, height: 240 },
    });
    assert.equal(run.result.rootName, "design-preview-frame");
  });

  it("renders the root and the component given by name, and never shows the raw template", () => {
    const { beforeBoot, first } = run.result;
    assert.equal(beforeBoot.hidden, true);
    assert.equal(beforeBoot.visible.trim(), "");
    assert.deepEqual(first.cards, [
      ["Card alpha", "card 0"],
      ["Card beta", "card 1"],
      ["Card gamma", "card 2"],
    ]);
    assert.equal(first.title, "Untitled");
    assert.equal(first.footer, "3 cards");
    assert.equal(first.rawLeft, 0);
    assert.doesNotMatch(first.visible, /\{\{|\}\}/);
    assert.equal(run.result.cardSource, card);
  });

  it("re-renders the root with props set through the window API and reports new metadata", () => {
    const { first, overridden, cleared } = run.result;
    assert.equal(overridden.title, "Changed");
    assert.deepEqual(overridden.cards, first.cards);
    assert.equal(cleared.title, "Untitled");
    // Setting props re-renders without a report; a finished props update of the root reports again.
    assert.equal(run.booted.length, 2);
    assert.deepEqual(run.booted[1].propsMeta, { title: { type: "string" }, count: { type: "number" } });
    assert.equal(run.booted[1].preview, null);
  });

  // Props set between the first commit and React's passive effects must not be lost.
  it("takes props set the moment the first render is in the page", () => {
    assert.equal(run.result.atOnce, "At once");
  });

  it("asks for nothing outside the app", () => {
    const { attempts, refused, resources } = run.result;
    // The probe sees the runtime's own requests: the page's source and the document of Card.
    assert.ok(attempts.some((u) => u.endsWith("/design-preview-frame.html")), attempts.join(" "));
    assert.ok(attempts.some((u) => u.endsWith("/Card.dc.html")), attempts.join(" "));
    for (const url of [...attempts, ...refused, ...resources]) assert.ok(url.startsWith(scheme), url);
  });
});
