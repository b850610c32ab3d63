// Faults around what leaves the workspace, in the real window: a sync over a file edited in the
// connected folder, a sync into a folder the app may not write, a commit during a merge with
// conflicts, a detached head, and a document whose name is as long as a name can be.
//
// The app runs without the power to override file permissions (the tests run as root, for whom
// a read-only folder is writable), so a folder without write permission refuses its writes.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { chmodSync, existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, waitForDisk } from "./lib/app.mjs";
import { useApp } from "./lib/suite.mjs";
import { fill, gone, goTo, openFromLibrary, press, rowAction, shown, toastShown, typeAtEnd } from "./lib/walk.mjs";

const driver = spawnSync("sh", ["-c", "command -v WebKitWebDriver"], { encoding: "utf8" }).stdout.trim();
const LONG = `${"n".repeat(247)}.md`; // 250 bytes

const product = (root) => ({
  id: "prod-main",
  name: "Main",
  slug: "main",
  color: "#2E6BE6",
  order: 0,
  status: "active",
  createdAt: 1,
  docRoot: "",
  folders: [{ id: "f1", sourcePath: join(root, "linked"), name: "linked", mount: "docs", role: "docs" }],
});

describe("faults of sync, git and long names in the real window", () => {
  const git = (...args) =>
    execFileSync("git", ["-c", "user.name=E2E", "-c", "user.email=e2e@example.invalid", "-C", s.ws, ...args], { encoding: "utf8" });
  const s = useApp("faults-sync-git", {
    open: "ws",
    files: (root) => ({
      "ws/docs/a.md": "# A\n\nbase\n",
      "linked/a.md": "# A\n\nbase\n",
      "ws/notes/b.md": "# B\n\nbase\n",
      [`ws/${LONG}`]: "# Long\n\nfirst\n",
      "ws/.vantrel/global.json": JSON.stringify({ activeProductId: "prod-main" }),
      "ws/.vantrel/products/main/settings.json": JSON.stringify(product(root), null, 2),
    }),
    folders: ["ws/sub"],
    programs: {
      // The driver, and the app it starts, without the override of file permissions.
      WebKitWebDriver: `#!/bin/sh\nexec setpriv --bounding-set -dac_override,-dac_read_search ${driver} "$@"\n`,
    },
  });
  const history = (relpath) => {
    const folder = join(s.ws, ".vantrel", "history", relpath);
    return existsSync(folder) ? readdirSync(folder).map((f) => JSON.parse(readFileSync(join(folder, f), "utf8")).content) : [];
  };
  const syncAll = async () => {
    await press(s.browser, "Synced", ".statusline");
  };

  it("a sync over a file edited in the connected folder keeps that edit in the document's history and says so", async () => {
    writeFileSync(join(s.root, "linked", "a.md"), "# A\n\nedited in the folder\n");
    writeFileSync(join(s.ws, "docs", "a.md"), "# A\n\nedited in the workspace\n");
    await syncAll();
    await toastShown(s.browser, /Sync complete — 1 written, 1 replaced folder version kept in history\./);
    assert.equal(readFileSync(join(s.root, "linked", "a.md"), "utf8"), "# A\n\nedited in the workspace\n");
    assert.ok(history("docs/a.md").includes("# A\n\nedited in the folder\n"), "the folder's edit is not in the history");
  });

  it("a sync into a folder it may not write says it failed, and why", async () => {
    chmodSync(join(s.root, "linked"), 0o555);
    try {
      writeFileSync(join(s.ws, "docs", "a.md"), "# A\n\nagain in the workspace\n");
      writeFileSync(join(s.ws, "docs", "new.md"), "# New\n");
      await syncAll();
      await toastShown(s.browser, /Sync failed for “linked” \(.*Permission denied\)\./);
      assert.equal(readFileSync(join(s.root, "linked", "a.md"), "utf8"), "# A\n\nedited in the workspace\n");
      assert.equal(existsSync(join(s.root, "linked", "new.md")), false);
    } finally {
      chmodSync(join(s.root, "linked"), 0o755);
    }
  });

  it("the commit dialog says a merge is in progress, lists the conflicted file and stages nothing", async () => {
    git("init", "-q", "-b", "main");
    git("add", ".");
    git("commit", "-q", "-m", "base");
    git("checkout", "-q", "-b", "side");
    writeFileSync(join(s.ws, "notes", "b.md"), "# B\n\nfrom side\n");
    git("commit", "-q", "-am", "side");
    git("checkout", "-q", "main");
    writeFileSync(join(s.ws, "notes", "b.md"), "# B\n\nfrom main\n");
    git("commit", "-q", "-am", "main");
    spawnSync("git", ["-C", s.ws, "merge", "-q", "side"], { encoding: "utf8" });
    writeFileSync(join(s.ws, "docs", "a.md"), "# A\n\nchanged during the merge\n");
    const index = () => git("ls-files", "-s") + git("status", "--porcelain");
    const before = index();
    assert.match(before, /UU notes\/b\.md/);

    const changes = () => [...document.querySelectorAll(".statusline button")].find((b) => /uncommitted change/.test(b.textContent));
    await waitFor(s.browser, changes, "the status line showed no changes");
    await s.browser.execute(() => [...document.querySelectorAll(".statusline button")].find((b) => /uncommitted change/.test(b.textContent)).click());
    const dialog = '[role="dialog"][aria-label="Commit changes"]';
    await shown(s.browser, `${dialog} [role="alert"]`, "the dialog did not say a merge is in progress");
    const notice = await s.browser.execute((d) => document.querySelector(`${d} [role="alert"]`).textContent, dialog);
    assert.match(notice, /A merge is in progress\. These files still have conflicts and are left out: notes\/b\.md\./);
    const conflictRow = await s.browser.execute(
      (d) => [...document.querySelectorAll(`${d} .commit-row`)].find((r) => r.querySelector(".cr-name").textContent === "notes/b.md")?.getAttribute("aria-checked"),
      dialog,
    );
    assert.equal(conflictRow, "false");
    await fill(s.browser, `${dialog} textarea[aria-label="Commit message"]`, "During the merge");
    await press(s.browser, "Commit", dialog);
    await toastShown(s.browser, /A merge is in progress and these files still have conflicts: notes\/b\.md\./);
    assert.equal(index(), before, "the failed commit changed the index");
    await press(s.browser, "Cancel", dialog);
    await gone(s.browser, dialog);
    git("merge", "--abort");
  });

  it("a detached head is named by its commit", async () => {
    git("checkout", "-q", "--detach");
    const short = git("rev-parse", "--short=7", "HEAD").trim();
    // The git state is read again when the documents change.
    writeFileSync(join(s.ws, "notes", "b.md"), "# B\n\non a detached head\n");
    await waitFor(s.browser, (h) => document.querySelector(".statusline").textContent.includes(`detached at ${h}`), "the status line did not name the detached head", short);
  });

  it("a document whose name is 250 bytes long is saved and moved", async () => {
    await goTo(s.browser, "Build", "Documents");
    await openFromLibrary(s.browser, LONG);
    await typeAtEnd(s.browser, "typed");
    await waitForDisk(() => readFileSync(join(s.ws, LONG), "utf8").includes("typed"), "the long-named document was not saved");
    await waitFor(s.browser, () => document.querySelector(".statusline").textContent.includes("All changes saved"), "the save did not finish");
    await rowAction(s.browser, LONG, "Move to…");
    await press(s.browser, "sub", ".row-menu");
    await waitForDisk(() => readFileSync(join(s.ws, "sub", LONG), "utf8").includes("typed") && !existsSync(join(s.ws, LONG)), "the long-named document was not moved");
    assert.deepEqual(readdirSync(join(s.ws, "sub")), [LONG], "a temporary file was left beside it");
  });
});
