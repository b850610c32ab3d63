import { describe, expect, it } from "vitest";
import { createCollectionStore } from "../../stores/collections";
import type { WorkspaceRecord } from "../../stores";
import { createDeleteFlows, releaseLabel, withoutRelease, type PlanningLists } from "./deleteFlows";

type Rec = WorkspaceRecord;
const names = ["products", "releases", "bugfixes", "features", "tasks", "ideas"] as const;

function setup(lists: Partial<PlanningLists>, options: { answer?: boolean; failing?: string; active?: string } = {}) {
  const stores = Object.fromEntries(names.map((n) => [n, createCollectionStore<Rec>()])) as Record<(typeof names)[number], ReturnType<typeof createCollectionStore<Rec>>>;
  for (const n of names) stores[n].getState().setItems(lists[n] ?? []);
  const log: string[] = [];
  const writes: string[] = [];
  let active = options.active ?? null;
  const flows = createDeleteFlows({
    confirm: async (o) => {
      log.push(`confirm ${o.title} | ${o.message} | ${o.confirmLabel} ${o.danger}`);
      return options.answer ?? true;
    },
    workspacePath: () => "/w",
    stores,
    save: Object.fromEntries(
      names.map((n) => [
        n,
        async () => {
          if (n === options.failing) throw new Error(`${n}.json: disk full`);
          writes.push(n);
        },
      ]),
    ) as never,
    removeAttachments: async (_ws, id) => void log.push(`attachments ${id}`),
    navigate: (tool) => void log.push(`navigate ${tool}`),
    toast: { show: (m, icon) => void log.push(`toast ${m} ${icon}`), error: (m) => void log.push(`error ${m}`) },
    closeSettings: () => void log.push("close settings"),
    closeWorkspace: () => void log.push("close workspace"),
    activeProductId: () => active,
    setActiveProduct: (id) => void (active = id),
    saveOpenDoc: () => void log.push("save doc"),
  });
  return { flows, stores, log, writes, active: () => active };
}

describe("delete flows", () => {
  it("a release: its bugfix goes, its bugs become tasks, features and tasks lose the release", () => {
    const out = withoutRelease(
      {
        releases: [{ id: "r1" }, { id: "r2" }],
        bugfixes: [{ id: "b1", releaseId: "r1" }, { id: "b2", releaseId: "r2" }],
        features: [{ id: "f1", releaseId: "r1" }, { id: "f2", releaseId: "r2" }],
        tasks: [{ id: "t1", releaseId: "r1", bugfixId: "b1" }, { id: "t2", bugfixId: "b1" }, { id: "t3", bugfixId: "b2" }],
      },
      "r1",
    );
    expect(out).toEqual({
      releases: [{ id: "r2" }],
      bugfixes: [{ id: "b2", releaseId: "r2" }],
      features: [{ id: "f1" }, { id: "f2", releaseId: "r2" }],
      tasks: [{ id: "t1", bugfixId: "b1" }, { id: "t2" }, { id: "t3", bugfixId: "b2" }],
    });
    expect([releaseLabel({ id: "x", version: "1.2.0", name: "Spring" }), releaseLabel({ id: "y", version: "2.0.0", name: " " })]).toEqual([
      "1.2.0 · Spring",
      "v2.0.0",
    ]);
  });

  it("a refused confirm changes nothing", async () => {
    const t = setup({ features: [{ id: "f1", title: "Search" }] }, { answer: false });
    await t.flows.deleteFeature({ id: "f1", title: "Search" });
    expect(t.stores.features.getState().items).toHaveLength(1);
    expect(t.log).toEqual([
      "confirm Delete feature? | Delete “Search”? Its tasks are kept (unlinked from this feature). This can't be undone. | Delete true",
    ]);
  });

  it("a bug: the tasks are written, the attachments removed, back to the list with the bug's words", async () => {
    const bug = { id: "t1", title: "Crash", bugfixId: "b1", attachments: [{ id: "a" }] };
    const t = setup({ tasks: [bug, { id: "t2" }] });
    await t.flows.deleteTask(bug);
    expect(t.writes).toEqual(["tasks"]);
    expect(t.log.slice(1)).toEqual(["attachments t1", "navigate tasks", "toast Deleted bug “Crash” trash"]);
  });

  it("a failed write shows the error instead of the success toast and still navigates", async () => {
    const t = setup({ releases: [{ id: "r1", version: "1.0.0" }] }, { failing: "bugfixes" });
    await t.flows.deleteRelease({ id: "r1", version: "1.0.0" });
    expect(t.stores.releases.getState().items).toEqual([]);
    expect(t.log.slice(1)).toEqual(["error bugfixes.json: disk full", "navigate releases"]);
  });

  it.each([
    ["the last product closes the workspace", [{ id: "p1", name: "Solo", docRoot: "" }], "p1", ["close settings", "toast Deleted product “Solo” trash", "close workspace"], "p1"],
    [
      "the active product hands over to the first remaining one",
      [{ id: "p1", name: "Root", docRoot: "", order: 1 }, { id: "p2", name: "App", docRoot: "app", order: 0 }, { id: "p3", name: "Web", docRoot: "web", order: 2 }],
      "p1",
      ["close settings", "save doc", "toast Deleted product “Root” trash"],
      "p2",
    ],
    [
      "another product leaves the active one alone",
      [{ id: "p1", name: "Root", docRoot: "" }, { id: "p2", name: "App", docRoot: "app" }],
      "p1",
      ["close settings", "toast Deleted product “App” trash"],
      "p1",
    ],
  ])("deleting a product: %s", async (_label, products, active, expected, after) => {
    const t = setup({ products, tasks: [{ id: "t", productId: products.at(-1)!.id }] }, { active });
    const target = _label.startsWith("another") ? products[1] : products[0];
    expect(await t.flows.deleteProduct(target)).toBe(true);
    expect(t.log.slice(1)).toEqual(expected);
    expect(t.active()).toBe(after);
    const under = target.docRoot === "" ? "the workspace folder w" : `${target.docRoot}/`;
    expect(t.log[0]).toContain(`Documents under ${under} are kept on disk.`);
  });
});
