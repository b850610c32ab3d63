// Shared pieces of the benchmarks: a private X display and small statistics.
export { startXvfb, useVirtualDisplay } from "../../tests/e2e/lib/display.mjs";

export function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

export function nowMs() {
  return Number(process.hrtime.bigint() / 1000000n);
}
