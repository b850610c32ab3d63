// Design component runtime: first render of a tree of 500 nested component instances (20 sections
// of 4 rows of 5 cells) against the same tree written by hand with React.createElement, each in
// the app's own sandboxed preview frame, alternately in one run. Times are taken inside the frame,
// from the start of the render to the commit of the whole tree.
import { spawnSync } from "node:child_process";
import { resolve } from "node:path";
import { startApp } from "../tests/e2e/lib/app.mjs";
import {
  compose,
  inlineScript,
  readFixture,
  runInPreviewFrame,
  runtimeParts,
  scriptLiteral,
  templateOf,
} from "../tests/e2e/fixtures/dc/frame.mjs";
import { median, startXvfb, watchLoad } from "./lib/common.mjs";

const RUNS = Number(process.env.BENCH_RUNS ?? 15);
const SHAPE = { sections: 20, rows: 4, cells: 5 };
const EXPECTED = [SHAPE.sections, SHAPE.sections * SHAPE.rows, SHAPE.sections * SHAPE.rows * SHAPE.cells];

// The app needs a session bus and keyring of its own; re-run inside the test session.
if (!process.env.VANTREL_TEST_SESSION) {
  const r = spawnSync("bash", [resolve(import.meta.dirname, "..", "tests", "with-session.sh"), process.execPath, ...process.argv.slice(1)], {
    stdio: "inherit",
  });
  process.exit(r.status ?? 1);
}

function sections() {
  return Array.from({ length: SHAPE.sections }, (_, i) => ({
    title: `Section ${i}`,
    rows: Array.from({ length: SHAPE.rows }, (_, j) => ({
      cells: Array.from({ length: SHAPE.cells }, (_, k) => ({ id: `c-${i}-${j}-${k}`, label: `Cell ${i}.${j}.${k}` })),
    })),
  }));
}

/** Inside the frame, ahead of the render: the tree's data, the start time and the commit report. */
function benchStart(data) {
  window.benchSections = data;
  const start = performance.now();
  window.onBenchCommit = () => {
    const ms = performance.now() - start;
    const n = (sel) => document.querySelectorAll(sel).length;
    parent.postMessage({ __result: { ms, counts: [n(".section"), n(".row"), n(".cell")] } }, "*");
  };
}

/** The same tree written by hand: one function component per level, the same elements and classes. */
function renderByHand() {
  const h = React.createElement;
  const Cell = ({ cell }) => h("span", { className: "cell", title: cell.id }, cell.label);
  const Row = ({ row }) => h("div", { className: "row" }, row.cells.map((c, i) => h(Cell, { key: i, cell: c })));
  const Section = ({ section }) =>
    h("section", { className: "section" }, h("h2", null, section.title), section.rows.map((r, i) => h(Row, { key: i, row: r })));
  const Page = ({ sections }) => {
    React.useLayoutEffect(() => window.onBenchCommit(), []);
    return h("main", { className: "page" }, h("h1", null, "Bench"), sections.map((s, i) => h(Section, { key: i, section: s })));
  };
  ReactDOM.createRoot(document.getElementById("app")).render(h(Page, { sections: window.benchSections }));
}

const load = watchLoad();
const parts = await runtimeParts();
const start = `(${benchStart})(${scriptLiteral(sections())});`;
const supply = ["Section", "Row", "Cell"].map(
  (name) => `__dcUpdate(${scriptLiteral(name)}, "html", ${scriptLiteral(templateOf(readFixture(`${name}.dc.html`)))}, false);`,
);
const documents = {
  runtime: compose(readFixture("BenchPage.dc.html"), {
    head: [parts.react, parts.reactDom, parts.runtime].map(inlineScript),
    bodyEnd: [start, ...supply].map(inlineScript),
  }),
  react: compose('<!doctype html><html><head><meta charset="utf-8" /></head><body><div id="app"></div></body></html>', {
    head: [parts.react, parts.reactDom].map(inlineScript),
    bodyEnd: [start, `(${renderByHand})();`].map(inlineScript),
  }),
};

const x = await startXvfb();
process.env.DISPLAY = x.display;
process.env.GTK_A11Y = "none";
process.env.NO_AT_BRIDGE = "1";
process.env.WEBKIT_DISABLE_COMPOSITING_MODE = "1";
const times = { runtime: [], react: [] };
let app;
try {
  app = await startApp();
  await app.browser.setTimeout({ script: 60000 });
  const once = async (kind) => {
    const { result } = await app.browser.executeAsync(runInPreviewFrame, documents[kind], 30000);
    if (!result) throw new Error(`${kind}: the frame reported no commit`);
    if (result.counts.join() !== EXPECTED.join()) {
      throw new Error(`${kind}: rendered ${result.counts.join("/")} sections/rows/cells, expected ${EXPECTED.join("/")}`);
    }
    return result.ms;
  };
  await once("runtime"); // warm the caches of both once
  await once("react");
  for (let i = 0; i < RUNS; i++) {
    times.runtime.push(await once("runtime"));
    times.react.push(await once("react"));
  }
} finally {
  await app?.stop();
  x.stop();
}
const fmt = (list) => list.map((v) => v.toFixed(1)).join(" ");
const ratio = median(times.runtime) / median(times.react);
const [nSections, nRows, nCells] = EXPECTED;
console.log(`component instances: ${nSections + nRows + nCells} (${nSections} sections, ${nRows} rows, ${nCells} cells)`);
console.log(`hand-written React first render ms: ${fmt(times.react)} (median ${median(times.react).toFixed(1)})`);
console.log(`dc-runtime first render ms: ${fmt(times.runtime)} (median ${median(times.runtime).toFixed(1)})`);
load.report();
console.log(`dc-runtime: ratio=${ratio.toFixed(2)} goal<=2`);
