// End-to-end runner: gives the suites a private display, D-Bus session and unlocked keyring,
// then runs every *.e2e.mjs file with node's test runner, one file at a time.
import { spawnSync } from "node:child_process";
import { readdirSync, existsSync } from "node:fs";
import { join } from "node:path";
import { APP, ROOT } from "./lib/app.mjs";
import { startXvfb } from "./lib/display.mjs";

if (!existsSync(APP)) {
  console.error(`e2e: ${APP} is missing; build first`);
  process.exit(1);
}

// Re-run inside a private D-Bus session with the test keyring, so the keyring and portals
// are our own.
if (!process.env.VANTREL_TEST_SESSION) {
  const r = spawnSync("bash", [join(import.meta.dirname, "..", "with-session.sh"), process.execPath, ...process.argv.slice(1)], {
    stdio: "inherit",
  });
  process.exit(r.status ?? 1);
}

const cleanup = [];
const xvfb = await startXvfb();
cleanup.push(() => xvfb.proc.kill());
process.env.DISPLAY = xvfb.display;

process.env.GTK_A11Y = "none";
process.env.NO_AT_BRIDGE = "1";
process.env.WEBKIT_DISABLE_COMPOSITING_MODE = "1";

const only = process.argv.slice(2);
const files = readdirSync(import.meta.dirname)
  .filter((f) => f.endsWith(".e2e.mjs"))
  .filter((f) => only.length === 0 || only.some((o) => f.includes(o)))
  .sort()
  .map((f) => join(import.meta.dirname, f));

const result = spawnSync(process.execPath, ["--test", "--test-concurrency=1", "--test-reporter=spec", ...files], {
  stdio: "inherit",
  cwd: ROOT,
  env: process.env,
});
for (const fn of cleanup) fn();
process.exit(result.status ?? 1);
