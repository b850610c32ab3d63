import { describe, expect, it } from "vitest";
import { buildDoc } from "../../documents";
import { feature, release, task } from "../../planning/testing";
import { createSettingsStorage } from "../../ui/stores/settingsStorage";
import type { Idea } from "../ideas/ideas";
import {
  createPortfolioStore,
  emptyRollupSource,
  PORTFOLIO_STORE_NAME,
  projectRollup,
  seedPortfolioProjects,
  visibleProjects,
  type RollupSource,
} from "./rollups";

const ref = (path: string, name = path.slice(1)) => ({ path, name });
const idea = (id: string, over: Partial<Idea> = {}): Idea => ({ id, title: id, kind: "idea", createdAt: 0, ...over });
const source = (over: Partial<RollupSource>): RollupSource => ({ ...emptyRollupSource, ...over });

function storeWith(settings: Record<string, unknown> | null = null) {
  const writes: string[] = [];
  const storage = createSettingsStorage({
    readSettings: async () => (settings ? JSON.stringify(settings) : null),
    writeSettings: async (text) => void writes.push(text),
  });
  return { store: createPortfolioStore(storage), writes };
}

describe("portfolio list", () => {
  it("seeds the current workspace first, then the recents, each path once", () => {
    const recents = [ref("/b"), ref("/a"), ref("/c")];
    expect(seedPortfolioProjects([], recents, ref("/a")).map((p) => p.path)).toEqual(["/a", "/b", "/c"]);
    expect(seedPortfolioProjects([ref("/c", "kept")], recents, null)).toEqual([ref("/c", "kept"), ref("/b"), ref("/a")]);
  });

  it("adds once, removes with its hidden mark, toggles and shows all", () => {
    const { store } = storeWith();
    const s = () => store.getState();
    s().add(ref("/a"));
    s().add(ref("/b"));
    s().add(ref("/a", "renamed"));
    expect(s().projects).toEqual([ref("/a"), ref("/b")]);
    s().toggle("/a");
    s().toggle("/b");
    s().toggle("/b");
    expect(s().hidden).toEqual(["/a"]);
    expect(visibleProjects(s().projects, s().hidden)).toEqual([ref("/b")]);
    s().remove("/a");
    s().add(ref("/a"));
    expect(visibleProjects(s().projects, s().hidden).map((p) => p.path)).toEqual(["/b", "/a"]);
    s().toggle("/b");
    s().showAll();
    expect(s().hidden).toEqual([]);
  });

  it("loads its envelope and ignores malformed stored fields", async () => {
    const stored = { state: { projects: [ref("/x"), 7, { name: "no path" }], hidden: "nope" }, version: 0 };
    const { store } = storeWith({ [PORTFOLIO_STORE_NAME]: JSON.stringify(stored) });
    await store.persist.rehydrate();
    expect(store.getState().projects).toEqual([ref("/x")]);
    expect(store.getState().hidden).toEqual([]);
  });
});

describe("projectRollup", () => {
  const p = ref("/p");

  it.each([
    ["no tasks, no release", {}, 0],
    ["share of done non-bug tasks, bugs ignored", { tasks: [task({ id: "a", status: "done" }), task({ id: "b" }), task({ id: "c" }), task({ id: "x", bugfixId: "bf", status: "done" })] }, 33],
    ["two of three done rounds up", { tasks: [task({ id: "a", status: "done" }), task({ id: "b", status: "done" }), task({ id: "c" })] }, 67],
    [
      "an active release's progress, even at 0 with done tasks",
      { releases: [release({ id: "r", status: "planned" })], features: [feature({ id: "f", releaseId: "r" })], tasks: [task({ id: "a", status: "done" })] },
      0,
    ],
  ] as const)("percent: %s", (_label, over, percent) => {
    expect(projectRollup(p, source(over as Partial<RollupSource>)).percent).toBe(percent);
  });

  it("sorts open tasks by priority then order, and counts bugs only as open bugs", () => {
    const r = projectRollup(
      p,
      source({
        tasks: [
          task({ id: "low", priority: "low", order: 0 }),
          task({ id: "med2", order: 2 }),
          task({ id: "high", priority: "high", order: 9 }),
          task({ id: "med1", order: 1 }),
          task({ id: "done", status: "done", priority: "high" }),
          task({ id: "bug", bugfixId: "bf", priority: "high" }),
          task({ id: "fixed", bugfixId: "bf", status: "done" }),
        ],
      }),
    );
    expect(r.openTasks.map((t) => t.id)).toEqual(["high", "med1", "med2", "low"]);
    expect([r.highOpen, r.openBugs, r.allTasks.length]).toEqual([1, 1, 7]);
  });

  it("counts active ideas of every kind, lists only the idea kind newest first, skips archived", () => {
    const r = projectRollup(
      p,
      source({
        inbox: [
          idea("old", { createdAt: 1 }),
          idea("fix", { kind: "fix", createdAt: 5 }),
          idea("new", { createdAt: 9, productId: "other" }),
          idea("gone", { archived: true, createdAt: 10 }),
        ],
      }),
    );
    expect([r.inboxActive, r.ideas]).toEqual([3, 2]);
    expect(r.ideaItems.map((i) => i.id)).toEqual(["new", "old"]);
  });

  it("reports features, releases, documents and whether any data exists", () => {
    expect(projectRollup(p, emptyRollupSource).exists).toBe(false);
    const r = projectRollup(
      p,
      source({
        features: [feature({ id: "a", stage: "in-progress" }), feature({ id: "b", stage: "shipped" }), feature({ id: "c" })],
        releases: [release({ id: "r1", status: "published" }), release({ id: "r2", status: "created", order: 1 })],
        docs: [buildDoc({ path: "/p/a.md", relpath: "a.md", raw: "# A" })],
      }),
    );
    expect([r.exists, r.inProgressFeatures, r.shippedFeatures, r.publishedCount, r.docsTotal, r.activeRelease?.id]).toEqual([
      true, 1, 1, 1, 1, "r2",
    ]);
    expect(projectRollup(p, source({ designs: [{}] })).exists).toBe(true);
  });
});
