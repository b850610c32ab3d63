// The app's senders and assistant settings in the real window: a local model server (a fake one
// on 127.0.0.1) through the shell's HTTP client, a stand-in `claude` first on PATH through the
// host's runner, and API keys kept in the real keyring and out of settings.json.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startApp } from "./lib/app.mjs";
import { fakeLmStudio } from "./lib/peers.mjs";
import { injectServices, ok, until } from "./entries/session.mjs";

const CLAUDE = `#!/bin/sh
if [ "$1" = --version ]; then echo "stand-in 1.0"; exit 0; fi
printf 'args:'; for a in "$@"; do printf ' %s' "$a"; done; echo
printf 'input: '; cat
`;

const LEGACY_KEY = "sk-ant-legacy-e2e";

describe("senders and assistant settings in the real window", () => {
  let app, s, dir, home, ws, lm;
  const settingsFile = () => join(app.configDir, "settings.json");
  const secret = async () => (await app.invoke("read_secret", { key: "anthropic-api-key" })).value;

  before(async () => {
    dir = realpathSync(mkdtempSync(join(tmpdir(), "vantrel-ai-e2e-")));
    mkdirSync(join(dir, "bin"));
    writeFileSync(join(dir, "bin", "claude"), CLAUDE);
    chmodSync(join(dir, "bin", "claude"), 0o755);
    ws = join(dir, "ws");
    mkdirSync(ws);
    // An earlier version left the key in the settings file.
    home = join(dir, "home");
    mkdirSync(join(home, "config", "com.vantrel.app"), { recursive: true });
    writeFileSync(
      join(home, "config", "com.vantrel.app", "settings.json"),
      JSON.stringify({ "vantrel-prompt-settings": JSON.stringify({ state: { apiKey: LEGACY_KEY, model: "" }, version: 0 }) }),
    );
    app = await startApp({ home, env: { PATH: `${join(dir, "bin")}:${process.env.PATH}` } });
    lm = await fakeLmStudio();
  });

  after(async () => {
    await app?.stop();
    lm?.server.close();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  // Before the services bundle goes in: this is the app's own start-up at work.
  it("moves a key left in settings.json into the keyring at start-up", async () => {
    await until(async () => (await secret()) === LEGACY_KEY, "the key never reached the keyring");
    await until(() => !readFileSync(settingsFile(), "utf8").includes(LEGACY_KEY), "the key stayed in settings.json");
    s = await injectServices(app);
  });

  it("sends a prompt to a local model server through the lmstudio sender and the shell's HTTP client", async () => {
    await s.page((e2e, url) => e2e.stores.assistantSettings.getState().setLmStudioUrl(url), `http://127.0.0.1:${lm.port}/`);
    assert.deepEqual(await ok(s.call("listModels", "lmstudio")), ["tiny-local"]);
    const missing = await ok(s.call("send", "lmstudio", { payload: "hi", workspacePath: ws }));
    assert.equal(missing.error, "Select an LM Studio model in Settings → AI integrations.");

    await s.page((e2e) => e2e.stores.assistantSettings.getState().setLmStudioModel("tiny-local"));
    const result = await ok(s.call("send", "lmstudio", { payload: "Summarise ü", workspacePath: ws }));
    assert.deepEqual(result, { output: "```md\nlocal says: 11 chars\n```", exitCode: 0, usage: { inputTokens: 11, outputTokens: 4 } });
    assert.deepEqual(lm.requests.at(-1), {
      method: "POST",
      url: "/v1/chat/completions",
      body: { model: "tiny-local", messages: [{ role: "user", content: "Summarise ü" }], stream: false },
    });
    // Assist goes through the same sender and strips the fence.
    assert.match(await ok(s.call("services.assist.run", { action: "shorten", text: "Some long text.", mode: "doc" })), /^local says: \d+ chars$/);
  });

  it("runs a prompt through the claude-cli sender and the stand-in program first on PATH", async () => {
    assert.equal(await ok(s.call("available", "claude-cli")), true);
    const result = await ok(s.call("send", "claude-cli", { payload: "Fix the bug", workspacePath: ws, model: "sonnet" }));
    assert.deepEqual(result, {
      output: "args: -p --output-format text --permission-mode acceptEdits --model sonnet\ninput: Fix the bug",
      exitCode: 0,
    });
  });

  it("keeps an API key set through the settings store in the keyring only", async () => {
    const key = "sk-ant-e2e-typed";
    await s.page((e2e, k) => e2e.stores.assistantSettings.getState().setApiKey(k), key);
    await until(async () => (await secret()) === key, "the key never reached the keyring");
    // Changing a saved field rewrites the store's entry; the key must not come with it.
    await s.page((e2e) => e2e.stores.assistantSettings.getState().setApiModel("claude-e2e-model"));
    const saved = await until(() => {
      const text = readFileSync(settingsFile(), "utf8");
      return text.includes("claude-e2e-model") ? text : null;
    }, "the settings were not saved");
    assert.equal(saved.includes(key), false);
    assert.equal(await ok(s.call("available", "api")), true);

    await s.page((e2e) => e2e.stores.assistantSettings.getState().setApiKey(""));
    await until(async () => (await secret()) === null, "clearing the key left the credential");
    assert.equal(await ok(s.call("available", "api")), false);
  });
});
