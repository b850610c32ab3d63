// Builds the UI into dist/: first the design component runtime (its script text is imported
// by the UI), then the pages with Vite.
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";

function run(cmd, args) {
  const r = spawnSync(cmd, args, { stdio: "inherit" });
  if (r.status !== 0) process.exit(r.status ?? 1);
}

if (existsSync("dc-runtime/build.mjs")) run(process.execPath, ["dc-runtime/build.mjs"]);
run(process.execPath, ["node_modules/vite/bin/vite.js", "build", "--logLevel", "warn"]);
