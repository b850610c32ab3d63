// Every operation the access table grants answers in the real window: none may pass the table
// and then turn out to be missing. The few left out are listed here with the reason.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { ROOT, startApp } from "./lib/app.mjs";

// Granted, but not built on this platform:
const LEFT_OUT = {
  // Native menus, tray icons and images for them: the app builds its menus in the host and
  // shows no tray icon; no page uses these groups.
  image: "no page makes native images",
  menu: "the host builds the one window menu; pages make none",
  tray: "the app shows no tray icon",
  resources: "only the image, menu and tray groups make resources to close",
};
// Single operations left out: the file plugin reads whole texts (read_text_file) and the host
// reads bytes (read_binary_file); no page reads by lines. The two scope names are permission
// names that the grants list among their commands; they name no command.
const LEFT_OUT_KEYS = new Set([
  "plugin:fs|read_file",
  "plugin:fs|read_text_file_lines_next",
  "plugin:fs|scope-app-index",
  "plugin:fs|scope-app-recursive",
]);
// Granted and built, but not called here: they open native dialogs that wait for a person.
const NOT_PROBED = new Set(["plugin:dialog|message", "plugin:dialog|save", "plugin:dialog|open"]);

function grantedKeys() {
  const source = readFileSync(join(ROOT, "config", "access.cpp"), "utf8");
  return [...source.matchAll(/Row\{"([^"]+)", "([^"]+)", \d+, \d+\}/g)].map((m) => `plugin:${m[1]}|${m[2]}`);
}

describe("the access table's grants", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => app?.stop());

  it("every granted operation is there, apart from the groups left out", async () => {
    const keys = grantedKeys();
    assert.ok(keys.length > 100, "the table was not read");
    const missing = [];
    for (const key of keys) {
      if (NOT_PROBED.has(key)) continue;
      const group = key.slice("plugin:".length, key.indexOf("|"));
      const reply = await app.invoke(key, {});
      const absent = !reply.ok && /not found$/.test(String(reply.failure)) && !/^window not found/.test(String(reply.failure));
      if (absent !== (group in LEFT_OUT || LEFT_OUT_KEYS.has(key))) missing.push(`${key}: ${reply.ok ? "answered" : reply.failure}`);
    }
    assert.deepEqual(missing, [], "granted operations that are missing (or left-out groups that answer)");
  });

  it("the app group answers the application's facts", async () => {
    const value = async (command) => {
      const reply = await app.invoke(`plugin:app|${command}`, {});
      assert.ok(reply.ok, `${command}: ${reply.failure}`);
      return reply.value;
    };
    assert.equal(await value("identifier"), "com.vantrel.app");
    assert.equal(await value("name"), "Vantrel");
    assert.match(await value("version"), /^\d+\.\d+\.\d+/);
    assert.equal(await value("supports_multiple_windows"), true);
    const size = await app.invoke("plugin:window|inner_size", {});
    assert.ok(size.ok && size.value.width > 0 && size.value.height > 0, JSON.stringify(size));
    assert.deepEqual((await app.invoke("plugin:window|get_all_windows", {})).value, ["main"]);
  });
});
