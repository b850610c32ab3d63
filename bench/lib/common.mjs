// Shared pieces of the benchmarks: a private X display, small statistics and the machine's load.
import { execFileSync } from "node:child_process";
import { cpus, loadavg } from "node:os";

export { startXvfb, useVirtualDisplay } from "../../tests/e2e/lib/display.mjs";

export function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

export function p95(values) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * 0.95))];
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Writes out the file data the machine still holds in memory (sync(1)). A step that saves with
 * fsync would otherwise pay for what the round's set-up or an earlier step left unwritten, which
 * the kernel here keeps for up to ten minutes: the first rename after the bulk move of 300 notes
 * spent about 30 ms in the write of its snapshot, against under 12 ms once the data was out. The
 * open writes global.json the same way, after the round has put its notes back.
 */
export function settleDisk() {
  execFileSync("sync");
}

/** Polls `probe` every 50 ms until it gives a truthy value, which it returns; throws `message` after `timeout`. */
export async function until(probe, message, timeout = 120_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(message);
    await sleep(50);
  }
}

export function nowMs() {
  return Number(process.hrtime.bigint() / 1000000n);
}

// Under load the baselines (cat, a bare webview) slow down more than the app, so a ratio taken
// on a busy machine looks better than it is. Before the run nothing else may be running; after
// it the benchmark's own processes (the app, its web process, the driver) count as well. The
// 1-minute average decays slowly, so a benchmark started right after another still sees some of
// it: the bounds grow with the cores, a quarter of them busy before and half of them after.
const QUIET_BEFORE = Math.max(1, cpus().length / 4);
const QUIET_AFTER = Math.max(2.5, cpus().length / 2);

/**
 * Notes the 1-minute load average at the start of a run; `report()` prints it again with the
 * verdict, to come after the raw figures and before the result line.
 */
export function watchLoad() {
  const before = loadavg()[0];
  return {
    report() {
      const after = loadavg()[0];
      const quiet = before < QUIET_BEFORE && after < QUIET_AFTER;
      const verdict = quiet ? "quiet" : "NOT quiet (figures under load, not final)";
      console.log(`machine: load average ${before.toFixed(2)} before, ${after.toFixed(2)} after, ${cpus().length} cores: ${verdict}`);
      return quiet;
    },
  };
}
