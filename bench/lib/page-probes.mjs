// Timings taken inside the app page for the window benchmarks.

/**
 * A script that installs `window[name]` once: `keys`, the milliseconds from each keydown to a
 * timer turn after the next frame, and `watch()` / `stop()`, which resolves the longest gap
 * between timer turns meanwhile (the longest main-thread task).
 */
export function pageProbes(name) {
  return `(() => {
  if (window[${JSON.stringify(name)}]) return;
  const keys = [];
  addEventListener("keydown", () => {
    const t0 = performance.now();
    requestAnimationFrame(() => setTimeout(() => keys.push(performance.now() - t0), 0));
  }, true);
  let watching = false, longest = 0, last = 0;
  const turn = () => {
    if (!watching) return;
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    setTimeout(turn, 0);
  };
  window[${JSON.stringify(name)}] = {
    keys,
    watch() { watching = true; longest = 0; last = performance.now(); setTimeout(turn, 0); },
    stop() { watching = false; return longest; },
  };
})()`;
}
