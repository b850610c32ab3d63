// Test helpers of the planning views: stores filled with records, a services object whose
// list writes are spies, and a stand-in for the window's hit test. Test-only.
import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { vi } from "vitest";
import { fakeServices } from "../../../overviews/notes/testing";
import { ServicesProvider, type Services } from "../../../ui/stores/services";
import {
  useActiveProductStore,
  usePendingCreateStore,
  useToastStore,
  useWorkspaceStore,
} from "../../../ui/stores";
import type { Bugfix, Feature, Release, Task } from "../../model/records";
import { useFocusStore } from "./focus";
import { useBugfixesStore, useFeaturesStore, useReleasesStore, useTasksStore } from "../../stores";

export interface Lists {
  features?: Feature[];
  tasks?: Task[];
  releases?: Release[];
  bugfixes?: Bugfix[];
}

const put = (items: readonly object[]) => items as never[];

/** Workspace "/w" with product "p" active, the given lists loaded, no toast, no focus. */
export function seed(lists: Lists = {}) {
  useWorkspaceStore.setState({ workspace: { path: "/w", name: "w" } });
  useActiveProductStore.setState({ byWorkspace: { "/w": "p" } });
  useFeaturesStore.getState().setItems(put(lists.features ?? []));
  useTasksStore.getState().setItems(put(lists.tasks ?? []));
  useReleasesStore.getState().setItems(put(lists.releases ?? []));
  useBugfixesStore.getState().setItems(put(lists.bugfixes ?? []));
  useToastStore.setState({ toast: null });
  usePendingCreateStore.setState({ pending: null });
  useFocusStore().setState({ byProduct: {} });
}

export const stored = {
  features: () => useFeaturesStore.getState().items,
  tasks: () => useTasksStore.getState().items,
  releases: () => useReleasesStore.getState().items,
  bugfixes: () => useBugfixesStore.getState().items,
};

export type Spy = ReturnType<typeof vi.fn<(path: string, items: readonly unknown[]) => Promise<void>>>;

export function listServices(extra: Parameters<typeof fakeServices>[0] = {}) {
  const spy = (): Spy => vi.fn(async () => undefined);
  const lists = { features: spy(), tasks: spy(), releases: spy(), bugfixes: spy() };
  const services = fakeServices({
    features: { saveAll: lists.features },
    tasks: { saveAll: lists.tasks },
    releases: { saveAll: lists.releases },
    bugfixes: { saveAll: lists.bugfixes },
    ...extra,
  });
  return { services, saves: lists };
}

export function mountWith(services: Services, node: ReactNode) {
  return render(<ServicesProvider services={services}>{node}</ServicesProvider>);
}

/** The list the last call of a save spy wrote. */
export const lastSaved = <T,>(spy: Spy) => spy.mock.calls.at(-1)![1] as T[];

/** Makes `document.elementFromPoint` answer with the element the test names per point. */
export function stubHitTest(at: (x: number, y: number) => Element | null) {
  const doc = document as Document & { elementFromPoint: (x: number, y: number) => Element | null };
  const before = doc.elementFromPoint;
  doc.elementFromPoint = at;
  return () => {
    doc.elementFromPoint = before;
  };
}
