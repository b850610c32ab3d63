// The four spaces of a workspace window and their tools, in rail order.
import type { Route } from "./preferences";

export type SpaceId = Route["space"];

export interface ToolEntry {
  id: string;
  label: string;
  icon: string;
}

export interface SpaceEntry {
  id: SpaceId;
  label: string;
  icon: string;
  /** The tools the rail lists under the space (Home lists none). */
  tools: readonly ToolEntry[];
  defaultTool: string;
}

export const SPACES: readonly SpaceEntry[] = [
  { id: "home", label: "Home", icon: "layout-dashboard", tools: [], defaultTool: "dashboard" },
  {
    id: "plan",
    label: "Plan",
    icon: "compass",
    tools: [
      { id: "releases", label: "Roadmap", icon: "rocket" },
      { id: "features", label: "Features", icon: "columns" },
      { id: "tasks", label: "Tasks", icon: "square-check" },
      { id: "inbox", label: "Ideas", icon: "lightbulb" },
      { id: "notes", label: "Notes", icon: "book" },
    ],
    defaultTool: "releases",
  },
  {
    id: "build",
    label: "Build",
    icon: "code",
    tools: [
      { id: "docs", label: "Documents", icon: "file-text" },
      { id: "prompts", label: "Prompts", icon: "send" },
      { id: "send", label: "Send", icon: "message-square" },
      { id: "design", label: "Design", icon: "monitor" },
    ],
    defaultTool: "docs",
  },
  {
    id: "analyze",
    label: "Analyze",
    icon: "activity",
    tools: [
      { id: "overview", label: "Overview", icon: "pie-chart" },
      { id: "today", label: "Today", icon: "sun" },
      { id: "notifications", label: "Activity", icon: "bell" },
      { id: "runs", label: "Runs", icon: "history" },
      { id: "dochealth", label: "Doc health", icon: "flask" },
    ],
    defaultTool: "overview",
  },
];

export const DEFAULT_ROUTE: Route = { space: "home", tool: "dashboard", detailId: null };

/** The space whose row lists the tool (`dashboard` is Home's); null for a tool no row lists. */
export function spaceOfTool(tool: string): SpaceId | null {
  if (tool === "dashboard") return "home";
  return SPACES.find((space) => space.tools.some((t) => t.id === tool))?.id ?? null;
}

export function spaceEntry(id: SpaceId): SpaceEntry {
  return SPACES.find((space) => space.id === id) ?? SPACES[0];
}
