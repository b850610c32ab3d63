// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildDoc, useDocsStore } from "../../documents";
import type { Product } from "../../planning";
import { feature, release, task } from "../../planning/testing";
import { useNotificationStore } from "../notifications/stores";
import { closeTestProduct, openTestProduct, TEST_WORKSPACE as WS } from "../notifications/testing";
import { dashboardFigures, taskReleaseCode } from "./dashboardFigures";
import { OverviewDashboard } from "./OverviewDashboard";
import { useFeaturesStore, useProductsStore, useReleasesStore, useTasksStore } from "../../planning";
import { useIdeasStore } from "../stores";

const product = (id: string, docRoot: string): Product => ({ id, name: id, slug: id, color: "", order: 0, status: "active", createdAt: 0, docRoot });
const doc = (relpath: string, status = "active") => buildDoc({ path: `${WS}/${relpath}`, relpath, raw: `---\nstatus: ${status}\n---\n` });
const products = [product("p", ""), product("q", "products/q")];
const docs = [doc("adr-1.md", "draft"), doc("plan.md"), doc("rules.md", "draft"), doc("products/q/notes.md")];
const none = { docs: [], ideas: [], tasks: [], releases: [], features: [], products };

describe("dashboardFigures", () => {
  it("without a product covers every document and nothing else", () => {
    const f = dashboardFigures({ ...none, productId: null, docs, tasks: [task({ id: "t" })], releases: [release({ id: "r" })] });
    expect([f.selected, f.productDocs.length, f.openTasks.length, f.roadmap.length, f.activeRelease]).toEqual([false, 4, 0, 0, undefined]);
  });

  it("keeps the product's documents, drafts and type groups", () => {
    const f = dashboardFigures({ ...none, productId: "p", docs });
    expect([f.productDocs.length, f.drafts, f.largestGroup]).toEqual([3, 2, 1]);
    expect(f.docGroups.map((g) => g.type)).toEqual(["rules", "plans", "adr"]);
  });

  it("lists unshipped features of the active release by priority then stage, else the product's", () => {
    const features = [
      feature({ id: "low", releaseId: "r", priority: "low" }),
      feature({ id: "med-prog", releaseId: "r", stage: "in-progress" }),
      feature({ id: "med-idea", releaseId: "r" }),
      feature({ id: "high", releaseId: "r", priority: "high", stage: "planned" }),
      feature({ id: "gone", releaseId: "r", stage: "shipped", priority: "high" }),
      feature({ id: "other", priority: "high" }),
    ];
    const withActive = dashboardFigures({ ...none, productId: "p", features, releases: [release({ id: "r" })] });
    expect(withActive.featureList.map((x) => x.id)).toEqual(["high", "med-idea", "med-prog", "low"]);
    const onlyPublished = dashboardFigures({ ...none, productId: "p", features, releases: [release({ id: "r", status: "published" })] });
    expect([onlyPublished.activeRelease, onlyPublished.shippedReleases, onlyPublished.featureList.length]).toEqual([undefined, 1, 5]);
  });

  it.each([
    ["a task without feature or release", task({ id: "t" }), "—"],
    ["a task of its own release", task({ id: "t", releaseId: "r" }), "v1.0.0"],
    ["a task whose feature has no release", task({ id: "t", featureId: "f0", releaseId: "r" }), "—"],
    ["a task of a released feature", task({ id: "t", featureId: "f1" }), "v1.0.0"],
  ])("release code of %s", (_label, t, code) => {
    const fs = new Map([feature({ id: "f0" }), feature({ id: "f1", releaseId: "r" })].map((x) => [x.id, x]));
    expect(taskReleaseCode(t, fs, [release({ id: "r", version: "1.0.0" })])).toBe(code);
  });
});

const actions = () => ({ onOpenType: vi.fn(), onOpenTool: vi.fn(), onOpenRelease: vi.fn(), onOpenRef: vi.fn() });
const tile = (label: string) => screen.getByText(label, { selector: ".stat-label" }).closest("button") as HTMLButtonElement;

beforeEach(() => {
  openTestProduct();
  useProductsStore.getState().setItems(products as never);
  useDocsStore.setState({ docs });
});
afterEach(closeTestProduct);

describe("OverviewDashboard", () => {
  it("says its planning cards are loading until the planning files are read, then what they hold", () => {
    for (const store of [useReleasesStore, useTasksStore, useFeaturesStore]) store.getState().reset();
    render(<OverviewDashboard projectName="Kite" productId="p" {...actions()} />);
    expect(screen.queryByText("No open tasks.")).toBeNull();
    expect(screen.getAllByText("Loading…")).toHaveLength(3);
    act(() => {
      for (const store of [useReleasesStore, useTasksStore, useFeaturesStore]) store.getState().setItems([]);
    });
    expect(screen.queryByText("Loading…")).toBeNull();
    expect(screen.getByText("No open tasks.")).toBeTruthy();
  });

  it("without a product: no summary line, empty cards, and a disabled Documents tile without its action", () => {
    render(<OverviewDashboard projectName="Kite" productId={null} {...actions()} />);
    expect(document.querySelector(".dash-summary")).toBeNull();
    expect(within(tile("Active milestone")).getByText("none planned")).toBeTruthy();
    expect(screen.getAllByText("No product selected.")).toHaveLength(4);
    expect(tile("Documents").disabled).toBe(true);
    expect(within(tile("Documents")).getByText("4")).toBeTruthy();
  });

  it("summarises the active release, cuts the task list at six and falls back to the inbox for activity", () => {
    useReleasesStore.getState().setItems([release({ id: "r", version: "2.0.0", status: "planned" }), release({ id: "old", version: "1.0.0", status: "published" })] as never);
    useTasksStore.getState().setItems(Array.from({ length: 7 }, (_, i) => task({ id: `t${i}`, title: `T${i}`, order: i, due: i === 0 ? "2026-06-01" : undefined })) as never);
    useIdeasStore.getState().setItems([{ id: "i", productId: "p", title: "Fixit", kind: "fix", createdAt: 1 }] as never);
    const a = actions();
    render(<OverviewDashboard projectName="Kite" productId="p" onOpenType={a.onOpenType} onOpenTool={a.onOpenTool} />);
    expect(screen.getByText("v2.0.0 in progress · 7 open tasks · 0 features in progress")).toBeTruthy();
    expect(document.querySelectorAll(".dtask-row")).toHaveLength(6);
    expect(screen.getByText("+1 more")).toBeTruthy();
    expect(screen.getByText("View all · 1 shipped")).toBeTruthy();
    expect(within(tile("Inbox to triage")).getByText("clear")).toBeTruthy();
    expect(within(tile("Documents")).getByText("2 drafts")).toBeTruthy();

    const activity = document.querySelectorAll(".dact-row");
    expect(activity).toHaveLength(3);
    expect(activity[2].querySelector(".dact-line")).toBeNull();
    expect(activity[0].querySelector(".dact-line")).not.toBeNull();
    fireEvent.click(activity[0]);
    expect(a.onOpenTool).toHaveBeenLastCalledWith("inbox");
    fireEvent.click(screen.getByText("v2.0.0", { selector: ".mroad-code" }));
    expect(a.onOpenTool).toHaveBeenLastCalledWith("releases");
  });

  it("opens releases, refs and document types through the given actions", () => {
    useReleasesStore.getState().setItems([release({ id: "r", version: "2.0.0", status: "in-progress", name: "Kite" })] as never);
    useIdeasStore.getState().setItems([{ id: "i", productId: "p", title: "Spark", kind: "idea", createdAt: 1 }] as never);
    const a = actions();
    render(<OverviewDashboard projectName="Kite" productId="p" {...a} />);
    fireEvent.click(tile("Active milestone"));
    expect(a.onOpenRelease).toHaveBeenCalledWith("r");
    fireEvent.click(document.querySelector(".dact-row")!);
    expect(a.onOpenRef).toHaveBeenCalledWith({ tool: "inbox", id: "i" });
    expect(useNotificationStore.getState().read).toEqual([]);
    fireEvent.click(screen.getByText("Rules"));
    expect(a.onOpenType).toHaveBeenCalledWith("rules");
  });
});
