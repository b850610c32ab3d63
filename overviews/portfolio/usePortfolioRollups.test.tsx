// @vitest-environment jsdom
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { buildDoc } from "../../documents";
import { task } from "../../planning/testing";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useWorkspaceStore } from "../../ui/stores";
import { usePortfolioRollups } from "./usePortfolioRollups";
import { useTasksStore } from "../../planning";

const ref = (path: string) => ({ path, name: path.slice(1) });

/** Disk reads that the test settles by hand; each path's lists come from `disk`. */
function fakeDisk(disk: Record<string, { tasks?: unknown[]; failTasks?: boolean; failDocs?: boolean }>) {
  const pending: Array<() => void> = [];
  const reads: string[] = [];
  const later = <T,>(fn: () => T) =>
    new Promise<T>((resolve, reject) =>
      pending.push(() => {
        try {
          resolve(fn());
        } catch (err) {
          reject(err);
        }
      }),
    );
  const list = (kind: string) => ({
    load: (path: string) => {
      if (kind === "tasks") reads.push(path);
      return later(() => {
        if (kind === "tasks" && disk[path]?.failTasks) throw new Error("denied");
        return kind === "tasks" ? (disk[path]?.tasks ?? []) : [];
      });
    },
    saveAll: async () => undefined,
  });
  const services = {
    tasks: list("tasks"),
    releases: list("releases"),
    features: list("features"),
    inbox: list("inbox"),
    designs: list("designs"),
    docs: {
      listDocs: (path: string) =>
        later(() => {
          if (disk[path]?.failDocs) throw new Error("no access");
          return [buildDoc({ path: `${path}/a.md`, relpath: "a.md", raw: "" })];
        }),
    },
  } as unknown as Services;
  const settle = async () => {
    await act(async () => {
      while (pending.length) pending.splice(0).forEach((fn) => fn());
      await Promise.resolve();
    });
  };
  const wrapper = ({ children }: { children?: ReactNode }) => <ServicesProvider services={services}>{children}</ServicesProvider>;
  return { wrapper, settle, reads };
}

beforeEach(() => {
  useWorkspaceStore.setState({ workspace: ref("/open") });
  useTasksStore.getState().setItems([task({ id: "live" })] as never);
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null });
  useTasksStore.getState().reset();
});

describe("usePortfolioRollups", () => {
  it("rolls the open workspace up live and reads the others once, with a failed listing only losing documents", async () => {
    const disk = fakeDisk({ "/a": { tasks: [task({ id: "t" })], failDocs: true }, "/b": { tasks: [task({ id: "u" })], failTasks: true } });
    const projects = [ref("/open"), ref("/a"), ref("/b")];
    const { result } = renderHook(() => usePortfolioRollups(projects), { wrapper: disk.wrapper });
    expect(result.current.rollups.map((r) => r.loading)).toEqual([false, true, true]);
    expect(result.current.loading).toBe(true);
    await disk.settle();
    const [open, a, b] = result.current.rollups;
    expect(result.current.loading).toBe(false);
    expect([open.openTasks.length, a.openTasks.length, a.docsTotal, a.exists]).toEqual([1, 1, 0, true]);
    expect([b.exists, b.docsTotal, b.openTasks.length]).toEqual([false, 0, 0]);

    act(() => useTasksStore.getState().setItems([]));
    expect(result.current.rollups[0].openTasks).toEqual([]);
    expect(disk.reads).toEqual(["/a", "/b"]);
  });

  it("keeps cached projects across hide and show, and re-reads every other one on refresh", async () => {
    const disk = fakeDisk({});
    let projects = [ref("/open"), ref("/a"), ref("/b")];
    const { result, rerender } = renderHook(() => usePortfolioRollups(projects), { wrapper: disk.wrapper });
    await disk.settle();
    projects = [ref("/open"), ref("/b")];
    rerender();
    projects = [ref("/open"), ref("/a"), ref("/b")];
    rerender();
    expect(result.current.loading).toBe(false);
    expect(disk.reads).toEqual(["/a", "/b"]);

    act(() => result.current.refresh());
    expect(result.current.rollups.map((r) => r.loading)).toEqual([false, true, true]);
    // A second refresh abandons the first run; only the latest one ends the loading state.
    act(() => result.current.refresh());
    await disk.settle();
    expect(result.current.loading).toBe(false);
    expect(disk.reads).toEqual(["/a", "/b", "/a", "/b", "/a", "/b"]);
  });

  it("ends the loading state at once when the project being read is removed", async () => {
    const disk = fakeDisk({});
    let projects = [ref("/open"), ref("/a")];
    const { result, rerender } = renderHook(() => usePortfolioRollups(projects), { wrapper: disk.wrapper });
    await disk.settle();
    projects = [ref("/open"), ref("/a"), ref("/slow")];
    rerender();
    expect(result.current.loading).toBe(true);
    projects = [ref("/open"), ref("/a")];
    rerender();
    await waitFor(() => expect(result.current.loading).toBe(false));
    await disk.settle();
    expect(result.current.rollups.map((r) => r.path)).toEqual(["/open", "/a"]);
  });
});
