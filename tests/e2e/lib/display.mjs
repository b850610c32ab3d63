// A private X display for the suites and benchmarks: Xvfb on a free display number.
import { spawn } from "node:child_process";

/** Starts Xvfb on a free display; resolves { display, proc, stop }. */
export function startXvfb() {
  return new Promise((ok, fail) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    let out = "";
    xvfb.stdout.on("data", (d) => {
      out += d;
      if (out.includes("\n")) ok({ display: `:${out.trim()}`, proc: xvfb, stop: () => xvfb.kill() });
    });
    xvfb.once("exit", (code) => fail(new Error(`Xvfb exited with ${code}`)));
  });
}

/** Starts a display and points this process's children at it, with the quiet GTK settings. */
export async function useVirtualDisplay() {
  const x = await startXvfb();
  process.env.DISPLAY = x.display;
  process.env.GTK_A11Y = "none";
  process.env.NO_AT_BRIDGE = "1";
  process.env.WEBKIT_DISABLE_COMPOSITING_MODE = "1";
  return x;
}
