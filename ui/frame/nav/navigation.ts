// The navigation operations the workspace shell hands to the rail, the chrome and the views.
// Views never write the route themselves; they call these.
import type { PlanSegmentStore, RouteStore } from "../../stores/navigation";
import { spaceEntry, type SpaceId } from "../../stores/spaces";

export type PromptsTab = "mine" | "library";

export interface NavigationDeps {
  route: RouteStore;
  segment: PlanSegmentStore;
  /** Opens the prompts tool afresh on a tab, at a card or none. */
  openPrompts(cardId: string | null, tab: PromptsTab): void;
}

export interface Navigation {
  /** `onSelectTool` and `onOpenTool`. */
  goToTool(tool: string): void;
  selectSpace(space: SpaceId): void;
  openRelease(id: string): void;
  openFeature(id: string): void;
  openTask(id: string): void;
  openBug(id: string): void;
  openDesign(id: string): void;
  /** A detail page's way back to its list. */
  back(tool: string): void;
}

export function createNavigation(deps: NavigationDeps): Navigation {
  const navigate = (tool: string, detailId: string | null = null) => deps.route.getState().navigate(tool, detailId);
  const goToTool = (tool: string) => {
    if (tool === "tasks") {
      deps.segment.getState().set("tasks");
      navigate("tasks");
    } else if (tool === "prompts") {
      deps.openPrompts(null, "mine");
    } else {
      navigate(tool);
    }
  };
  return {
    goToTool,
    selectSpace(space) {
      if (deps.route.getState().route.space === space) return;
      goToTool(spaceEntry(space).defaultTool);
    },
    openRelease: (id) => navigate("releases", id),
    openFeature: (id) => navigate("features", id),
    openTask(id) {
      deps.segment.getState().set("tasks");
      navigate("tasks", id);
    },
    openBug(id) {
      deps.segment.getState().set("bugs");
      navigate("tasks", id);
    },
    openDesign: (id) => navigate("design", id),
    back: (tool) => navigate(tool),
  };
}
