// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { feature, release, task } from "../../planning/testing";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useWorkspaceStore } from "../../ui/stores";
import { createSettingsStorage } from "../../ui/stores/settingsStorage";
import { PortfolioView } from "./PortfolioView";
import { createPortfolioStore, PORTFOLIO_STORE_NAME } from "./rollups";
import { useIdeasStore } from "../stores";
import { useReleasesStore, useTasksStore } from "../../planning";

const OPEN = { path: "/open", name: "open" };
const OTHER = { path: "/other", name: "other" };

// The other project's lists on disk; every read answers at once.
function servicesFor(other: { tasks?: unknown[]; features?: unknown[] }) {
  const reads = vi.fn();
  const list = (key: "tasks" | "features" | "none") => ({
    load: async (path: string) => {
      if (key === "tasks") reads(path);
      return path === OTHER.path && key !== "none" ? (other[key] ?? []) : [];
    },
  });
  const services = {
    tasks: list("tasks"),
    features: list("features"),
    releases: list("none"),
    inbox: list("none"),
    designs: list("none"),
    docs: { listDocs: async () => [] },
  } as unknown as Services;
  return { services, reads };
}

function show(other: Parameters<typeof servicesFor>[0], onOpenProject = vi.fn(), settings: string | null = null) {
  const store = createPortfolioStore(createSettingsStorage({ readSettings: async () => settings, writeSettings: async () => undefined }));
  const { services, reads } = servicesFor(other);
  render(
    <ServicesProvider services={services}>
      <PortfolioView currentPath={OPEN.path} onOpenProject={onOpenProject} onAddProject={() => undefined} store={store} />
    </ServicesProvider>,
  );
  return { store, reads, onOpenProject };
}

const tile = (label: string) => screen.getByText(label, { selector: ".stat-label" }).closest(".stat-tile") as HTMLElement;
const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

beforeEach(() => {
  useWorkspaceStore.setState({ workspace: OPEN, recents: [{ ...OTHER, lastOpenedAt: 2 }, { ...OPEN, lastOpenedAt: 1 }] });
  useTasksStore.getState().setItems([task({ id: "o1", title: "Open high", priority: "high", order: 5 }), task({ id: "bug", title: "A bug", bugfixId: "bf" })] as never);
  useReleasesStore.getState().setItems([release({ id: "r", version: "2.1.0", status: "in-progress" })] as never);
  useIdeasStore.getState().setItems([{ id: "i1", title: "Spark", kind: "idea", createdAt: 1 }, { id: "i2", title: "Fix it", kind: "fix", createdAt: 2 }] as never);
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null, recents: [] });
  for (const s of [useTasksStore, useReleasesStore, useIdeasStore]) s.getState().reset();
});

describe("PortfolioView", () => {
  it("seeds the open workspace first, marks it current, and sums both projects", async () => {
    const otherTasks = Array.from({ length: 12 }, (_, i) => task({ id: `t${i}`, title: `Other ${i}`, order: i }));
    const { store } = show({ tasks: otherTasks, features: [feature({ id: "f", stage: "in-progress" })] });
    await settle();
    expect(store.getState().projects.map((p) => p.path)).toEqual(["/open", "/other"]);
    expect(within(screen.getByRole("group", { name: "Filter by project" })).getByText("current").closest("button")).toHaveProperty(
      "textContent",
      "opencurrent",
    );
    expect(within(tile("Open tasks")).getByText("13")).toBeTruthy();
    expect(within(tile("Open tasks")).getByText("1 high priority")).toBeTruthy();
    expect(within(tile("Open bugs")).getByText("no docs")).toBeTruthy();
    expect(within(tile("Inbox to triage")).getByText("1 idea")).toBeTruthy();
    // 13 rows sorted: the open workspace's high task first, 12 shown and one more.
    const rows = document.querySelectorAll(".dtask-row");
    expect(rows).toHaveLength(12);
    expect(rows[0].textContent).toContain("Open high");
    expect(screen.getByText("+1 more")).toBeTruthy();
    expect(screen.queryByText("A bug")).toBeNull();
    const cards = document.querySelectorAll(".dproj");
    expect([cards[0].querySelector(".dproj-ver")?.textContent, cards[1].querySelector(".dproj-ver")?.textContent]).toEqual(["v2.1.0", "dev"]);
  });

  it("keeps a stored list that is read after the page opened", async () => {
    const stored = JSON.stringify({ [PORTFOLIO_STORE_NAME]: JSON.stringify({ state: { projects: [OTHER], hidden: [] }, version: 0 }) });
    const { store } = show({}, vi.fn(), stored);
    await settle();
    expect(store.getState().projects).toEqual([OTHER]);
  });

  it("hiding every project zeroes the figures; Show all and × act at once", async () => {
    const { store } = show({});
    await settle();
    document.querySelectorAll(".portfolio-chip-main").forEach((chip) => fireEvent.click(chip));
    expect(within(tile("Projects")).getByText("0")).toBeTruthy();
    expect(within(tile("Projects")).getByText("2 hidden")).toBeTruthy();
    expect(screen.getByText("No projects yet — add one above.")).toBeTruthy();
    expect(document.querySelectorAll(".portfolio-chip.on")).toHaveLength(0);
    fireEvent.click(screen.getByText("Show all"));
    expect(document.querySelectorAll(".portfolio-chip.on")).toHaveLength(2);
    fireEvent.click(screen.getByLabelText("Remove other"));
    expect(store.getState().projects).toEqual([OPEN]);
  });

  it("re-reads other projects on window focus, opens a project from its rows, and switches tabs", async () => {
    const { reads, onOpenProject } = show({ tasks: [task({ id: "x", title: "Elsewhere" })] });
    await settle();
    expect(reads).toHaveBeenCalledTimes(1);
    act(() => void window.dispatchEvent(new Event("focus")));
    await settle();
    expect(reads).toHaveBeenCalledTimes(2);
    fireEvent.click(screen.getByText("Elsewhere"));
    expect(onOpenProject).toHaveBeenLastCalledWith("/other");
    fireEvent.click(screen.getByRole("button", { name: /^Ideas/ }));
    expect(screen.getByText("Spark")).toBeTruthy();
    expect(screen.queryByText("Fix it")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /^Releases/ }));
    fireEvent.click(screen.getByText("v2.1.0", { selector: ".mroad-code" }));
    expect(onOpenProject).toHaveBeenLastCalledWith("/open");
  });
});
