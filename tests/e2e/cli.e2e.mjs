// The assistant program through the real window's command channel: a stand-in `claude` first
// on PATH is found, run with its arguments and input in the workspace folder, and cancelled.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startApp } from "./lib/app.mjs";

const STAND_IN = `#!/bin/sh
if [ "$1" = --version ]; then echo "stand-in 1.0"; exit 0; fi
if [ "$1" = --hang ]; then echo started; touch "$VANTREL_E2E_READY"; exec sleep 100; fi
for a in "$@"; do printf '[%s]' "$a"; done
echo
pwd -P
cat
printf 'bad \\377 byte' >&2
exit 7
`;

describe("assistant program runner", () => {
  let app;
  let dir;
  let workspace;
  before(async () => {
    dir = mkdtempSync(join(tmpdir(), "vantrel-e2e-cli-"));
    mkdirSync(join(dir, "bin"));
    writeFileSync(join(dir, "bin/claude"), STAND_IN);
    chmodSync(join(dir, "bin/claude"), 0o755);
    workspace = join(dir, "work space");
    mkdirSync(workspace);
    app = await startApp({
      env: { PATH: `${join(dir, "bin")}:${process.env.PATH}`, VANTREL_E2E_READY: join(dir, "ready") },
    });
  });
  after(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it("finds the stand-in and refuses other programs", async () => {
    assert.deepEqual(await app.invoke("which_cli", { program: "claude" }), { ok: true, value: "claude" });
    assert.deepEqual(await app.invoke("which_cli", { program: "node" }), { ok: true, value: null });
    const refused = await app.invoke("run_cli", {
      workspacePath: workspace,
      program: "sh",
      args: [],
      input: "",
      runId: "r0",
    });
    assert.deepEqual([refused.ok, refused.failure], [false, "'sh' is not an allowed program."]);
  });

  it("answers a CliResult with the output, the exit code and U+FFFD for invalid bytes", async () => {
    const r = await app.invoke("run_cli", {
      workspacePath: workspace,
      program: "claude",
      args: ["-p", "two words", "it's"],
      input: "prompt ü\n",
      runId: "r1",
    });
    assert.equal(r.ok, true, r.failure);
    assert.equal(r.value.stdout, `[-p][two words][it's]\n${realpathSync(workspace)}\nprompt ü\n`);
    assert.equal(r.value.stderr, "bad \uFFFD byte");
    assert.equal(r.value.code, 7);
    // The keys in the record's order, as the page sees them (WebDriver's transfer reorders).
    const keys = await app.browser.executeAsync((ws, done) => {
      window.__vantrelIpc
        .invoke("run_cli", { workspacePath: ws, program: "claude", args: [], input: "", runId: "r3" })
        .then((v) => done(Object.keys(v)), (e) => done(String(e)));
    }, workspace);
    assert.deepEqual(keys, ["stdout", "stderr", "code"]);
  });

  it("cancels a running job, which then answers with a non-zero code", async () => {
    const r = await app.browser.executeAsync((readyPath, done) => {
      const ipc = window.__vantrelIpc;
      const run = ipc.invoke("run_cli", { workspacePath: "/", program: "claude", args: ["--hang"], input: "", runId: "r2" });
      // Cancel as soon as the stand-in has written its first line.
      // The host's file commands read only inside granted folders.
      const granted = ipc.invoke("allow_workspace", { path: readyPath.slice(0, readyPath.lastIndexOf("/")) });
      const poll = () =>
        ipc.invoke("read_binary_file", { path: readyPath }).then(
          () => ipc.invoke("cancel_cli", { runId: "r2" }),
          () => new Promise((ok) => setTimeout(ok, 50)).then(poll),
        );
      granted.then(poll, (failure) => done({ ok: false, failure }));
      run.then((value) => done({ ok: true, value }), (failure) => done({ ok: false, failure }));
    }, join(dir, "ready"));
    assert.equal(r.ok, true, r.failure);
    assert.equal(r.value.stdout, "started\n");
    assert.equal(r.value.code, 143);
  });
});
