// The Home portfolio's data side: the persisted project list, its seeding, and the statistics
// of one project computed from its six record lists.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import type { Doc } from "../../documents";
import type { Feature, Release, Task } from "../../planning";
import { activeRelease, isBug, releaseProgress } from "../../planning";
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";
import { persistedOptions } from "../../ui/stores/persist";
import type { SettingsStorage } from "../../ui/stores/settingsStorage";
import { activeIdeas, type Idea } from "../ideas/ideas";
import { percentOf, rankOf } from "./tables";

export const PORTFOLIO_STORE_NAME = "vantrel-portfolio-projects";

export interface PortfolioData {
  projects: WorkspaceRef[];
  hidden: string[];
}

export interface PortfolioState extends PortfolioData {
  add(project: WorkspaceRef): void;
  remove(path: string): void;
  toggle(path: string): void;
  showAll(): void;
  setProjects(projects: WorkspaceRef[]): void;
}

// Pure transitions of the store; paths are compared as exact text.
export const portfolioActions = {
  add: (data: PortfolioData, project: WorkspaceRef): PortfolioData =>
    data.projects.some((p) => p.path === project.path)
      ? data
      : { ...data, projects: [...data.projects, { path: project.path, name: project.name }] },
  remove: (data: PortfolioData, path: string): PortfolioData => ({
    projects: data.projects.filter((p) => p.path !== path),
    hidden: data.hidden.filter((h) => h !== path),
  }),
  toggle: (data: PortfolioData, path: string): PortfolioData => ({
    ...data,
    hidden: data.hidden.includes(path) ? data.hidden.filter((h) => h !== path) : [...data.hidden, path],
  }),
};

// A hand-edited settings file may hold anything; only well-formed entries are taken.
function readProjects(value: unknown): WorkspaceRef[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return value
    .filter((p): p is WorkspaceRef => typeof p === "object" && p !== null && typeof p.path === "string")
    .map((p) => ({ path: p.path, name: typeof p.name === "string" ? p.name : p.path }));
}

function readPaths(value: unknown): string[] | undefined {
  return Array.isArray(value) ? value.filter((p): p is string => typeof p === "string") : undefined;
}

export function createPortfolioStore(storage: SettingsStorage) {
  return create<PortfolioState>()(
    persist(
      (set, get) => ({
        projects: [],
        hidden: [],
        add: (project) => set(portfolioActions.add(get(), project)),
        remove: (path) => set(portfolioActions.remove(get(), path)),
        toggle: (path) => set(portfolioActions.toggle(get(), path)),
        showAll: () => set({ hidden: [] }),
        setProjects: (projects) => set({ projects }),
      }),
      persistedOptions<PortfolioState>({
        name: PORTFOLIO_STORE_NAME,
        storage,
        fields: ["projects", "hidden"],
        load: (stored, current) => ({
          ...current,
          projects: readProjects(stored.projects) ?? current.projects,
          hidden: readPaths(stored.hidden) ?? current.hidden,
        }),
      }),
    ),
  );
}

export type PortfolioStore = ReturnType<typeof createPortfolioStore>;

/** The existing list, then the current workspace, then the recents; each path once, first wins. */
export function seedPortfolioProjects(
  existing: readonly WorkspaceRef[],
  recents: readonly WorkspaceRef[],
  current: WorkspaceRef | null | undefined,
): WorkspaceRef[] {
  const seen = new Set<string>();
  const out: WorkspaceRef[] = [];
  for (const ref of [...existing, ...(current ? [current] : []), ...recents]) {
    if (seen.has(ref.path)) continue;
    seen.add(ref.path);
    out.push({ path: ref.path, name: ref.name });
  }
  return out;
}

export function visibleProjects(projects: readonly WorkspaceRef[], hidden: readonly string[]): WorkspaceRef[] {
  const off = new Set(hidden);
  return projects.filter((p) => !off.has(p.path));
}

export interface RollupSource {
  tasks: Task[];
  releases: Release[];
  features: Feature[];
  inbox: Idea[];
  docs: Doc[];
  designs: readonly unknown[];
}

export const emptyRollupSource: RollupSource = Object.freeze({
  tasks: [],
  releases: [],
  features: [],
  inbox: [],
  docs: [],
  designs: [],
}) as RollupSource;

export interface ProjectRollup {
  path: string;
  name: string;
  loading: boolean;
  exists: boolean;
  openTasks: Task[];
  highOpen: number;
  openBugs: number;
  allTasks: Task[];
  features: Feature[];
  inProgressFeatures: number;
  shippedFeatures: number;
  releases: Release[];
  activeRelease?: Release;
  publishedCount: number;
  inboxActive: number;
  ideas: number;
  ideaItems: Idea[];
  docsTotal: number;
  percent: number;
}

export function loadingRollup(project: WorkspaceRef): ProjectRollup {
  return {
    ...projectRollup(project, emptyRollupSource),
    loading: true,
  };
}

/** Open non-bug tasks, most urgent first, ties by `order`; stable. */
export function sortOpenTasks(tasks: readonly Task[]): Task[] {
  return [...tasks].sort((a, b) => rankOf(a.priority) - rankOf(b.priority) || (a.order ?? 0) - (b.order ?? 0));
}

export function projectRollup(project: WorkspaceRef, source: RollupSource): ProjectRollup {
  const plain = source.tasks.filter((t) => !isBug(t));
  const openTasks = sortOpenTasks(plain.filter((t) => t.status !== "done"));
  const doneCount = plain.length - plain.filter((t) => t.status !== "done").length;
  const active = activeRelease(source.releases);
  const inbox = activeIdeas(source.inbox);
  const ideaItems = inbox.filter((idea) => idea.kind === "idea");
  let percent = 0;
  if (active) percent = releaseProgress(active, source.features, source.tasks).percent;
  else percent = percentOf(doneCount, plain.length);
  return {
    path: project.path,
    name: project.name,
    loading: false,
    exists: Object.values(source).some((list) => Array.isArray(list) && list.length > 0),
    openTasks,
    highOpen: openTasks.filter((t) => t.priority === "high").length,
    openBugs: source.tasks.filter((t) => isBug(t) && t.status !== "done").length,
    allTasks: source.tasks,
    features: source.features,
    inProgressFeatures: source.features.filter((f) => f.stage === "in-progress").length,
    shippedFeatures: source.features.filter((f) => f.stage === "shipped").length,
    releases: source.releases,
    ...(active ? { activeRelease: active } : {}),
    publishedCount: source.releases.filter((r) => r.status === "published").length,
    inboxActive: inbox.length,
    ideas: ideaItems.length,
    ideaItems,
    docsTotal: source.docs.length,
    percent,
  };
}
