// Links, search and duplicates on generated workspaces of 1,000, 5,000 and 20,000 documents,
// run in the real webview: the fast paths against the plain algorithms in one run.
import { startXvfb, watchLoad } from "./lib/common.mjs";
import { bundleEntry, ensureSession, injectBundle } from "./lib/inject.mjs";

ensureSession();
const load = watchLoad();
const sizes = (process.env.BENCH_SIZES ?? "1000,5000,20000").split(",").map(Number);
const code = await bundleEntry("bench/entries/links.ts");
const x = await startXvfb();
process.env.DISPLAY = x.display;
const { startApp } = await import("../tests/e2e/lib/app.mjs");
const app = await startApp();
const call = (fn, ...args) =>
  app.browser.executeAsync(
    (name, a, done) => {
      try {
        done(window.__bench[name](...a));
      } catch (e) {
        done({ failure: String(e && e.stack ? e.stack : e) });
      }
    },
    fn,
    args,
  );
const out = {};
try {
  await injectBundle(app.browser, code);
  await app.browser.setTimeout({ script: 3_600_000 });
  for (const size of sizes) {
    // The plain resolver is quadratic; at 20,000 documents it only runs with BENCH_FULL=1.
    const g = await call("graphCase", size, size <= 5000 || !!process.env.BENCH_FULL);
    console.log(`graph+backlinks ${size}: fast ${g.fastMs.toFixed(0)} ms, plain graph ${g.plainGraphMs.toFixed?.(0)} ms, same=${g.same}`);
    const s = await call("searchCase", size);
    console.log(`search ${size}: build ${s.buildMs.toFixed(0)} ms, p95 ${Object.entries(s.p95).map(([k, v]) => `${k} ${v.toFixed(2)} ms`).join(", ")}`);
    out[size] = { g, s };
  }
  const d = await call("duplicateCase", 5000, [200, 400]);
  for (const p of d.plain) console.log(`duplicates ${p.n}: plain ${p.plainMs.toFixed(0)} ms, fast ${p.fastMs.toFixed(0)} ms, same=${p.same}`);
  console.log(`duplicates 5000: fast ${d.fastMs.toFixed(0)} ms, plain (quadratic from 400) ~${d.plainAtSizeEstimateMs.toFixed(0)} ms`);
  out.dup = d;
} finally {
  await app.stop();
  x.stop();
}
load.report();
const g5 = out[5000]?.g;
const s5 = out[5000]?.s;
if (g5) console.log(`link-graph-5000: ratio=${(g5.plainGraphMs / g5.fastMs).toFixed(1)} goal>=10`);
if (s5) console.log(`search-query-p95-5000: worst ${Math.max(...Object.values(s5.p95)).toFixed(2)} ms, goal<=16`);
const dupRatio = out.dup.plainAtSizeEstimateMs / out.dup.fastMs;
console.log(`duplicates-5000: ratio=${dupRatio.toFixed(1)} goal>=20`);
