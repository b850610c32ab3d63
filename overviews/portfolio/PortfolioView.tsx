// The Home page: which projects count, their summed figures, and everything open across them.
import { useEffect, useMemo } from "react";
import { Icon } from "../../ui/shell/icons";
import { useWorkspaceStore } from "../../ui/stores";
import { PortfolioChips } from "./PortfolioChips";
import { PortfolioRollupPanel } from "./PortfolioRollupPanel";
import { seedPortfolioProjects, visibleProjects, type PortfolioStore } from "./rollups";
import { usePortfolioStore } from "./stores";
import { usePortfolioRollups } from "./usePortfolioRollups";
import "./overviews.css";

export interface PortfolioViewProps {
  currentPath: string | null | undefined;
  onOpenProject: (path: string) => void;
  onAddProject: () => void;
  /** The window's store unless a test passes its own. */
  store?: PortfolioStore;
  /** The open workspace's design packs, for its own rollup. */
  designPacks?: readonly unknown[];
}

export function PortfolioView({ currentPath, onOpenProject, onAddProject, store = usePortfolioStore, designPacks }: PortfolioViewProps) {
  const projects = store((s) => s.projects);
  const hidden = store((s) => s.hidden);
  const visible = useMemo(() => visibleProjects(projects, hidden), [projects, hidden]);
  const { rollups, loading, refresh } = usePortfolioRollups(visible, designPacks);

  // Seeding runs on every opening while the list is empty, and never changes a list in use.
  // It waits for the stored list: seeding over a list not read yet would replace it on disk.
  useEffect(() => {
    const seed = () => {
      const state = store.getState();
      if (state.projects.length > 0) return;
      const { recents, workspace } = useWorkspaceStore.getState();
      const seeded = seedPortfolioProjects([], recents, workspace);
      if (seeded.length > 0) state.setProjects(seeded);
    };
    if (store.persist.hasHydrated()) {
      seed();
      return;
    }
    const stop = store.persist.onFinishHydration(seed);
    void store.persist.rehydrate();
    return stop;
  }, [store]);

  useEffect(() => {
    window.addEventListener("focus", refresh);
    return () => window.removeEventListener("focus", refresh);
  }, [refresh]);

  const { toggle, showAll, remove } = store.getState();
  return (
    <div className="tool-view">
      <div className="dash-home-bar">
        <PortfolioChips
          projects={projects}
          hidden={hidden}
          currentPath={currentPath}
          onToggle={toggle}
          onShowAll={showAll}
          onRemove={remove}
          onAdd={onAddProject}
        />
      </div>
      <div className="dash dash-scroll">
        <div className="dash-inner">
          <div className="dash-head">
            <div>
              <div className="tool-eyebrow">Portfolio</div>
              <h1 className="dash-title">All projects</h1>
            </div>
            <button type="button" className="btn btn-outline dash-refresh" data-tip="Re-read from disk" onClick={refresh}>
              <Icon name="history" size={14} />
              Refresh
            </button>
          </div>
          <PortfolioRollupPanel rollups={rollups} loading={loading} totalProjects={projects.length} onOpenProject={onOpenProject} />
        </div>
      </div>
    </div>
  );
}
