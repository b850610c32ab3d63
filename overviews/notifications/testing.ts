// Test-only: the open workspace with product "p" active on a fixed local day, and the reset.
import { cleanup } from "@testing-library/react";
import { vi } from "vitest";
import { useDocsStore } from "../../documents";
import {
  useActiveProductStore,
  useWorkspaceStore,
} from "../../ui/stores";
import { defaultEvents } from "./notifications";
import { useNotificationStore } from "./stores";
import { useFeaturesStore, useProductsStore, useReleasesStore, useTasksStore } from "../../planning";
import { useIdeasStore } from "../stores";

export const TEST_WORKSPACE = "/ws";

/** Opens the test workspace with product "p" active at 09:00 on 14 June 2026 (a Sunday). */
export function openTestProduct(): void {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 5, 14, 9));
  useWorkspaceStore.setState({ workspace: { path: TEST_WORKSPACE, name: "ws" } });
  useActiveProductStore.setState({ byWorkspace: { [TEST_WORKSPACE]: "p" } });
  useNotificationStore.setState({ read: [], events: { ...defaultEvents } });
}

export function closeTestProduct(): void {
  cleanup();
  vi.useRealTimers();
  useWorkspaceStore.setState({ workspace: null });
  useDocsStore.setState({ docs: [] });
  for (const s of [useTasksStore, useIdeasStore, useReleasesStore, useFeaturesStore, useProductsStore]) s.getState().reset();
}
