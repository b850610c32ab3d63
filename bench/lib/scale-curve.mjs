// The cost curve of the scale benchmark: the whole benchmark run once per workspace size, each in
// its own process, its output passed through with the size in front; then every result line at
// each size, and how the open's time and the settled page's memory grow from the middle size to
// the largest against how the notes do.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const RESULT = /^([\w-]+): ratio=(\S+) goal<=(\S+)(.*)$/;
// A child in a curve run prints its open time and settled memory in this line, before its results.
export const FIGURES_PREFIX = "scale-figures: ";

function runSize(script, notes, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [script], { env: { ...process.env, ...env, BENCH_NOTES: String(notes), BENCH_CURVE: "1" }, stdio: ["ignore", "pipe", "inherit"] });
    const results = new Map();
    let figures = null;
    let rest = "";
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (chunk) => {
      const lines = (rest + chunk).split("\n");
      rest = lines.pop();
      for (const line of lines) {
        if (line.startsWith(FIGURES_PREFIX)) figures = JSON.parse(line.slice(FIGURES_PREFIX.length));
        else {
          const m = RESULT.exec(line);
          if (m) results.set(m[1], { ratio: Number(m[2]), goal: m[3], line });
        }
        console.log(`[${notes}] ${line}`);
      }
    });
    child.on("error", reject);
    child.on("exit", (code) => resolve({ notes, code, results, figures }));
  });
}

/**
 * Runs `script` at each size in turn and prints the curve. The result lines of `main` (one of
 * the sizes) are printed again as the run's own, then `scale-growth` from `main` to the largest.
 */
export async function runCurve(script, sizes, main) {
  const started = Date.now();
  const runs = [];
  // The middle size first, with its warm-up round: it fills the shared shader cache, so the other
  // sizes can take one round each (BENCH_EDGE_RUNS) without a warm-up of their own.
  const shaders = mkdtempSync(join(tmpdir(), "vantrel-bench-shaders-"));
  // The other sizes take the steps whose figures the curve compares (a key, a tick, a query),
  // besides the open and the settled memory every round takes: the long walks are read at `main`.
  const edgeSteps = (process.env.BENCH_EDGE_STEPS ?? "typing,search,compose").split(",").map((s) => s.trim());
  const chosen = process.env.BENCH_STEPS?.split(",").map((s) => s.trim());
  const steps = chosen ? edgeSteps.filter((s) => chosen.includes(s)) : edgeSteps;
  const edge = { BENCH_RUNS: process.env.BENCH_EDGE_RUNS ?? "1", BENCH_WARMUP: process.env.BENCH_EDGE_WARMUP ?? "0", BENCH_STEPS: steps.join(",") || "none" };
  const order = [...sizes].sort((a, b) => (a === main ? -1 : b === main ? 1 : 0));
  try {
    for (const notes of order) {
      const t0 = Date.now();
      const run = await runSize(script, notes, { BENCH_SHADER_CACHE: shaders, ...(notes === main ? {} : edge) });
      run.minutes = (Date.now() - t0) / 60_000;
      runs.push(run);
    }
  } finally {
    rmSync(shaders, { recursive: true, force: true });
  }
  runs.sort((a, b) => a.notes - b.notes);
  console.log(`curve: ${runs.map((r) => `${r.notes} notes in ${r.minutes.toFixed(1)} min${r.code ? ` (exit ${r.code})` : ""}`).join(", ")}; ${((Date.now() - started) / 60_000).toFixed(1)} min in all`);
  const names = [...new Set(runs.flatMap((r) => [...r.results.keys()]))];
  for (const name of names) {
    const at = runs.map((r) => `${r.notes}: ${r.results.get(name)?.ratio.toFixed(2) ?? "-"}`).join(", ");
    console.log(`curve ${name} (goal<=${runs.map((r) => r.results.get(name)?.goal).find(Boolean)}): ${at}`);
  }
  const unit = { open: "ms", memory: "bytes above the empty page", key: "ms, p95 per key", tick: "ms, longest task per tick", query: "ms, p95 per palette key" };
  for (const key of Object.keys(unit)) {
    const at = (r) => (r.figures && Number.isFinite(r.figures[key]) ? Math.round(r.figures[key]) : "-");
    console.log(`curve ${key}: ${runs.map((r) => `${r.notes}: ${at(r)}`).join(", ")} (${unit[key]})`);
  }
  const middle = runs.find((r) => r.notes === main);
  const largest = runs.reduce((a, b) => (b.notes > a.notes ? b : a));
  for (const name of names) {
    const line = middle?.results.get(name)?.line;
    if (line) console.log(line);
  }
  // No worse than linear: each figure grows by at most what the notes do, with some slack.
  const goal = ((largest.notes / main) * 1.11).toFixed(1);
  const growth = (key) => (middle?.figures && largest.figures ? largest.figures[key] / middle.figures[key] : NaN);
  const open = growth("open");
  const memory = growth("memory");
  console.log(`scale-growth: ratio=${Math.max(open, memory).toFixed(2)} goal<=${goal} (from ${main} to ${largest.notes} notes: open ${open.toFixed(2)}x, settled memory ${memory.toFixed(2)}x)`);
  // The cost of one action does not grow with the workspace: within 30% of the middle size's.
  const costs = ["key", "tick", "query"].map((key) => [key, growth(key)]).filter(([, x]) => Number.isFinite(x));
  const worst = costs.length ? Math.max(...costs.map(([, x]) => x)) : NaN;
  console.log(`scale-costs: ratio=${worst.toFixed(2)} goal<=1.3 (from ${main} to ${largest.notes} notes: ${costs.map(([k, x]) => `${k} ${x.toFixed(2)}x`).join(", ") || "none measured"})`);
}
