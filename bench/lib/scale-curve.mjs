// The cost curve of the scale benchmark: the whole benchmark run once per workspace size, each in
// its own process, its output passed through with the size in front; then every result line at
// each size, and how the open's time and the settled page's memory grow from the middle size to
// the largest against how the notes do.
import { spawn } from "node:child_process";

const RESULT = /^([\w-]+): ratio=(\S+) goal<=(\S+)(.*)$/;
// A child in a curve run prints its open time and settled memory in this line, before its results.
export const FIGURES_PREFIX = "scale-figures: ";

function runSize(script, notes) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [script], { env: { ...process.env, BENCH_NOTES: String(notes), BENCH_CURVE: "1" }, stdio: ["ignore", "pipe", "inherit"] });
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
  for (const notes of sizes) {
    const t0 = Date.now();
    const run = await runSize(script, notes);
    run.minutes = (Date.now() - t0) / 60_000;
    runs.push(run);
  }
  console.log(`curve: ${runs.map((r) => `${r.notes} notes in ${r.minutes.toFixed(1)} min${r.code ? ` (exit ${r.code})` : ""}`).join(", ")}; ${((Date.now() - started) / 60_000).toFixed(1)} min in all`);
  const names = [...new Set(runs.flatMap((r) => [...r.results.keys()]))];
  for (const name of names) {
    const at = runs.map((r) => `${r.notes}: ${r.results.get(name)?.ratio.toFixed(2) ?? "-"}`).join(", ");
    console.log(`curve ${name} (goal<=${runs.map((r) => r.results.get(name)?.goal).find(Boolean)}): ${at}`);
  }
  for (const key of ["open", "memory"]) {
    console.log(`curve ${key}: ${runs.map((r) => `${r.notes}: ${r.figures ? Math.round(r.figures[key]) : "-"}`).join(", ")} (${key === "open" ? "ms" : "bytes above the empty page"})`);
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
}
