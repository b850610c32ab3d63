// A small but full workspace for the screenshot tour: one product with documents, notes,
// releases in every state, features on every stage, tasks and bugs, ideas (one archived), a
// prompt card and a design pack, so every view shows real rows rather than empty states.
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";

const DAY = 86400000;

function write(path, text) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, typeof text === "string" ? text : JSON.stringify(text, null, 2));
}

/** Writes the workspace under `ws`; returns the ids the tour opens pages by. */
export function seedWorkspace(ws, now = Date.now()) {
  const productId = "prod-atlas";
  const docRoot = "products/atlas";
  const v = (name) => join(ws, ".vantrel", name);
  write(join(ws, ".vantrel", "products", "atlas", "settings.json"), {
    id: productId,
    name: "Atlas",
    slug: "atlas",
    color: "#2E6BE6",
    order: 0,
    status: "active",
    createdAt: now - 30 * DAY,
    docRoot,
  });
  write(v("global.json"), { activeProductId: productId });

  const doc = (rel, text) => write(join(ws, docRoot, rel), text);
  doc("vision.md", "---\ntitle: Vision\nstatus: active\ntype: spec\n---\n# Vision\n\nA workspace that keeps planning next to the documents it talks about. See [[architecture]] and [[missing-page]].\n\n## Goals\n\n- Local first\n- Fast to open\n- **Plain files** with `frontmatter`\n\n| Part | Owner |\n|---|---|\n| Sync | Ana |\n| Search | Li |\n");
  doc("architecture.md", "---\ntitle: Architecture\nstatus: draft\n---\n# Architecture\n\nThe host serves the interface and keeps the files. Links back to [[vision]].\n\n```ts\nexport const answer = 42;\n```\n");
  doc("guides/onboarding.md", "# Onboarding guide\n\nSteps for a new teammate.\n\n> Read the vision first.\n");
  doc("guides/a-very-long-document-name-that-does-not-fit-anywhere-in-a-narrow-column.md", "# Long name\n\nShort body.\n");
  doc(
    "notes/sync-research.md",
    `---\ntitle: "Sync research"\ncreated: ${now - 2 * DAY}\nscope: product\ntag: research\n---\nWhat the other tools do when two machines edit one file.\n`,
  );
  doc(
    "notes/long-title.md",
    `---\ntitle: "Averyveryverylongnotetitlewithoutanyspacesthatmustwrapinsideitscard_andnotrunout"\ncreated: ${now - DAY}\nscope: release\nscopeRef: rel-2\nrelease: rel-2\ntag: design\n---\nA note whose title has no spaces.\n`,
  );

  const releases = [
    { id: "rel-1", productId, version: "1.0.0", name: "First light", status: "published", date: day(now, -20), publishedAt: day(now, -20), items: [{ id: "ri-1", text: "Write the release notes", done: true }], createdAt: now - 29 * DAY, order: 0 },
    { id: "rel-2", productId, version: "1.1.0", name: "Offline sync", status: "in-progress", startDate: day(now, -5), date: day(now, 10), description: "Two machines, one workspace.", items: [{ id: "ri-2", text: "Conflict dialog", done: false }, { id: "ri-3", text: "Docs", done: true }], docs: ["products/atlas/vision.md", "products/atlas/old-plan.md"], createdAt: now - 10 * DAY, order: 1 },
    { id: "rel-3", productId, version: "1.2.0", name: "Search everywhere", status: "planned", date: day(now, 40), items: [], createdAt: now - 5 * DAY, order: 2 },
    { id: "rel-0", productId, version: "0.9.0", name: "Preview", status: "published", publishedAt: day(now, -60), items: [], archived: true, createdAt: now - 90 * DAY, order: 3 },
  ];
  write(v("releases.json"), { items: releases });
  write(v("bugfixes.json"), { items: releases.map((r) => ({ id: `bf-${r.id}`, productId, releaseId: r.id, status: r.status === "published" ? "closed" : "open", createdAt: r.createdAt })) });
  const features = [
    { id: "f-1", productId, title: "Conflict dialog", description: "Show both versions side by side.", stage: "in-progress", priority: "high", releaseId: "rel-2", due: day(now, 7), createdAt: now - 9 * DAY, order: 0 },
    { id: "f-2", productId, title: "Watch connected folders", stage: "planned", priority: "med", releaseId: "rel-2", createdAt: now - 8 * DAY, order: 1 },
    { id: "f-3", productId, title: "Fuzzy search across products", stage: "idea", priority: "low", releaseId: "rel-3", createdAt: now - 4 * DAY, order: 2 },
    { id: "f-4", productId, title: "First-run tour", stage: "shipped", priority: "med", releaseId: "rel-1", createdAt: now - 28 * DAY, order: 3 },
  ];
  write(v("features.json"), { items: features });
  const task = (id, title, status, extra = {}) => ({ id, productId, title, status, priority: "med", todos: [], createdAt: now - DAY, order: 0, ...extra });
  write(v("tasks.json"), {
    items: [
      task("t-1", "Draw the conflict dialog", "in-progress", { featureId: "f-1", releaseId: "rel-2", priority: "high", due: day(now, 3), notes: "Both versions, newest on the right.", todos: [{ id: "s-1", text: "Sketch", done: true }, { id: "s-2", text: "Build", done: false }] }),
      task("t-2", "Pick a file watcher", "todo", { featureId: "f-2", releaseId: "rel-2" }),
      task("t-3", "Review sync wording", "review", { releaseId: "rel-2", priority: "low" }),
      task("t-4", "Ship the tour", "done", { featureId: "f-4", releaseId: "rel-1" }),
      task("t-5", "Loose end without a release", "todo"),
      task("b-1", "Editor loses the cursor after save", "todo", { bugfixId: "bf-rel-2", priority: "high" }),
      task("b-2", "Graph legend overlaps", "done", { bugfixId: "bf-rel-2" }),
    ],
  });
  write(v("inbox.json"), {
    items: [
      { id: "i-1", productId, title: "Share a workspace read-only", kind: "idea", description: "A link that opens the docs without editing.", createdAt: now - 3600000, archived: false },
      { id: "i-2", productId, title: "Crash when the folder is renamed", kind: "fix", createdAt: now - 7200000, archived: false },
      { id: "i-3", productId, title: "Dark print styles", kind: "feature", createdAt: now - 5 * DAY, archived: true },
    ],
  });
  write(v("prompts.json"), {
    prompts: [
      { id: "pc-1", productId, title: "Review the plan", kind: "explain", body: "List the risks of {{topic}}.", variables: { topic: "the plan" }, contextPaths: ["products/atlas/vision.md"], target: "claude", stage: "todo", order: 0, createdAt: now - DAY, running: false },
      { id: "pc-2", productId, title: "Fix the cursor bug", kind: "fix", body: "Find why the cursor jumps.", variables: {}, contextPaths: [], target: "claude", stage: "done", order: 1, createdAt: now - 2 * DAY, running: false, finishedAt: now - DAY, output: "The save handler reset the selection." },
    ],
  });
  const packDir = join(ws, ".vantrel", "designs", "d-1");
  write(join(packDir, "index.html"), '<!doctype html><html><head><link rel="stylesheet" href="site.css"></head><body><main class="hero"><h1>Atlas</h1><p>Plan next to your documents.</p></main></body></html>\n');
  write(join(packDir, "site.css"), ".hero { font-family: sans-serif; padding: 40px; background: linear-gradient(135deg, #dfe9ff, #fff); } .hero h1 { margin: 0 0 8px; font-size: 40px; color: #1b2a4a; }\n");
  write(v("designs.json"), {
    items: [
      {
        id: "d-1",
        productId,
        releaseId: "rel-2",
        name: "Landing page",
        number: "v2",
        files: [
          { id: "df-1", name: "index.html", type: "html" },
          { id: "df-2", name: "site.css", type: "css" },
        ],
        entryFile: "index.html",
        notes: "First pass of the hero.",
        createdAt: now - 2 * DAY,
        updatedAt: now - DAY,
      },
    ],
  });
  // Under git, with one commit and then an edit and a new file: the history shows a commit and
  // the commit dialog has changes to list.
  const git = (...args) =>
    execFileSync("git", ["-c", "user.name=Tour", "-c", "user.email=tour@example.invalid", "-c", "init.defaultBranch=main", ...args], { cwd: ws, stdio: "ignore" });
  git("init", "-q");
  git("add", "-A");
  git("commit", "-q", "-m", "First plan");
  doc("vision.md", "---\ntitle: Vision\nstatus: active\ntype: spec\n---\n# Vision\n\nA workspace that keeps planning next to the documents it talks about. See [[architecture]] and [[missing-page]].\n\n## Goals\n\n- Local first\n- Fast to open\n- **Plain files** with `frontmatter`\n- Works offline\n\n| Part | Owner |\n|---|---|\n| Sync | Ana |\n| Search | Li |\n");
  doc("changelog.md", "# Changelog\n\n- 1.0.0 First light\n");
  return { productId, docRoot };
}

function day(now, offset) {
  const d = new Date(now + offset * DAY);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}
