// The route of a workspace window and the segment of the tasks tool: in memory, one per window.
import { create } from "zustand";
import { DEFAULT_ROUTE, spaceOfTool, type SpaceId } from "./spaces";
import type { Route } from "./preferences";

export interface RouteState {
  route: Route;
  /** Without a space the tool's own space is used (the current one for a tool no space lists). */
  navigate(tool: string, detailId?: string | null, space?: SpaceId): void;
  setRoute(route: Route): void;
}

export function navigatedRoute(current: Route, tool: string, detailId: string | null = null, space?: SpaceId): Route {
  return { space: space ?? spaceOfTool(tool) ?? current.space, tool, detailId };
}

export const createRouteStore = () =>
  create<RouteState>()((set, get) => ({
    route: DEFAULT_ROUTE,
    navigate: (tool, detailId, space) => set({ route: navigatedRoute(get().route, tool, detailId ?? null, space) }),
    setRoute: (route) => set({ route }),
  }));

export type PlanSegment = "tasks" | "bugs";

export interface PlanSegmentState {
  segment: PlanSegment;
  set(segment: PlanSegment): void;
}

export const createPlanSegmentStore = () =>
  create<PlanSegmentState>()((set) => ({
    segment: "tasks",
    set: (segment) => set({ segment }),
  }));

export type RouteStore = ReturnType<typeof createRouteStore>;
export type PlanSegmentStore = ReturnType<typeof createPlanSegmentStore>;
