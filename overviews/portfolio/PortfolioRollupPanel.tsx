// The Home page's figures: six summed tiles, one card per project and the tabbed lists.
import { useMemo, useState } from "react";
import { featureStageLabels } from "../../planning";
import { Icon } from "../../ui/shell/icons";
import { portfolioLists, portfolioTotals, type Tagged } from "./portfolioLists";
import { ReleaseRoad } from "./ReleaseRoad";
import type { ProjectRollup } from "./rollups";
import { StatTile } from "./StatTile";
import { countNoun, featureStageColors, featureStagePillStyles, lookup, priorityColors } from "./tables";

export interface PortfolioRollupPanelProps {
  rollups: readonly ProjectRollup[];
  loading: boolean;
  totalProjects: number;
  onOpenProject: (path: string) => void;
}

type Tab = "tasks" | "features" | "releases" | "ideas";
const ROW_LIMIT = 12;

function ProjectTag({ name }: { name: string }) {
  return (
    <span className="dash-ptag">
      <span className="dot" style={{ background: "var(--accent)" }} />
      {name}
    </span>
  );
}

function ProjectCard({ rollup, onOpen }: { rollup: ProjectRollup; onOpen: () => void }) {
  const active = rollup.activeRelease;
  const stats: Array<[string, string, number]> = [
    ["Features in progress", "columns", rollup.inProgressFeatures],
    ["Open tasks", "square-check", rollup.openTasks.length],
    ["Releases", "rocket", rollup.releases.length],
    ["Inbox to triage", "inbox", rollup.inboxActive],
  ];
  return (
    <button type="button" className="dproj" onClick={onOpen}>
      <span className="dproj-head">
        <span className="dot" style={{ background: active ? "var(--accent)" : "var(--border-strong)" }} />
        <span className="dproj-name">{rollup.name}</span>
        <span className="dproj-ver">{rollup.loading ? "…" : active ? `v${active.version}` : "dev"}</span>
      </span>
      <span className="dproj-bar">
        <span style={{ width: `${rollup.percent}%` }} />
      </span>
      <span className="dproj-stats">
        {rollup.loading
          ? "loading…"
          : rollup.exists
            ? stats.map(([tip, icon, n]) => (
                <span key={tip} data-tip={tip}>
                  <Icon name={icon} size={12} />
                  {n}
                </span>
              ))
            : "no data"}
      </span>
    </button>
  );
}

function More({ rest }: { rest: number }) {
  return rest > 0 ? <div className="dash-more">+{rest} more</div> : null;
}

export function PortfolioRollupPanel({ rollups, loading, totalProjects, onOpenProject }: PortfolioRollupPanelProps) {
  const [tab, setTab] = useState<Tab>("tasks");
  const totals = useMemo(() => portfolioTotals(rollups), [rollups]);
  const lists = useMemo(() => portfolioLists(rollups), [rollups]);
  const hiddenCount = totalProjects - rollups.length;
  const open = (t: Tagged<unknown>) => () => onOpenProject(t.project.path);

  const tabs: Array<[Tab, string, number]> = [
    ["tasks", "Tasks", totals.openTasks],
    ["features", "Features", lists.features.length],
    ["releases", "Releases", totals.releases],
    ["ideas", "Ideas", lists.ideas.length],
  ];
  const empty = (text: string) => <div className="dash-empty">{loading ? "Loading…" : text}</div>;

  let body;
  if (tab === "tasks") {
    body = lists.tasks.length
      ? [
          ...lists.tasks.slice(0, ROW_LIMIT).map((t) => (
            <button key={`${t.project.path}\n${t.item.id}`} type="button" className="dtask-row" onClick={open(t)}>
              <span className="dtask-box" />
              <span className="dtask-title">{t.item.title}</span>
              <ProjectTag name={t.project.name} />
              <span className="dot" style={{ background: lookup(priorityColors, t.item.priority, "med") }} />
            </button>
          )),
          <More key="more" rest={lists.tasks.length - ROW_LIMIT} />,
        ]
      : empty("No open tasks across these projects.");
  } else if (tab === "features") {
    body = lists.features.length
      ? lists.features.slice(0, ROW_LIMIT).map((f) => (
          <button key={`${f.project.path}\n${f.item.id}`} type="button" className="dfeat" onClick={open(f)}>
            <span className="dot" style={{ background: lookup(featureStageColors, f.item.stage, "idea") }} />
            <span className="dfeat-title">{f.item.title}</span>
            <span className="d-pill" style={lookup(featureStagePillStyles, f.item.stage, "idea")}>
              {lookup(featureStageLabels, f.item.stage, "idea")}
            </span>
            <ProjectTag name={f.project.name} />
          </button>
        ))
      : empty("No features in progress.");
  } else if (tab === "releases") {
    body = lists.releaseGroups.length
      ? lists.releaseGroups.map((r) => (
          <div key={r.path} className="dash-rel-group">
            <div className="dash-rel-group-head">
              <Icon name="folder" size={13} />
              {r.name}
            </div>
            <ReleaseRoad releases={r.releases} features={r.features} tasks={r.allTasks} onOpen={() => onOpenProject(r.path)} />
          </div>
        ))
      : empty("No releases across these projects.");
  } else {
    body = lists.ideas.length
      ? [
          ...lists.ideas.slice(0, ROW_LIMIT).map((i) => (
            <button key={`${i.project.path}\n${i.item.id}`} type="button" className="dtask-row" onClick={open(i)}>
              <span className="dtask-box">
                <Icon name="lightbulb" size={12} />
              </span>
              <span className="dtask-title">{i.item.title}</span>
              <ProjectTag name={i.project.name} />
            </button>
          )),
          <More key="more" rest={lists.ideas.length - ROW_LIMIT} />,
        ]
      : empty("No ideas to triage.");
  }

  return (
    <>
      <div className="dash-stats">
        <StatTile label="Projects" icon="layers" tint="var(--accent)" value={rollups.length} hint={hiddenCount > 0 ? `${hiddenCount} hidden` : "all shown"} />
        <StatTile
          label="Open tasks"
          icon="square-check"
          tint="var(--butter-600)"
          value={totals.openTasks}
          hint={totals.highOpen ? `${totals.highOpen} high priority` : "none high"}
        />
        <StatTile label="Features in progress" icon="columns" tint="var(--sky-600)" value={totals.inProgressFeatures} hint={`${totals.shippedFeatures} shipped`} />
        <StatTile label="Releases" icon="rocket" tint="var(--sage-500)" value={totals.releases} hint={totals.published ? `${totals.published} shipped` : "none shipped"} />
        <StatTile label="Open bugs" icon="bug" tint="var(--coral-500)" value={totals.openBugs} hint={totals.docs ? countNoun(totals.docs, "doc") : "no docs"} />
        <StatTile label="Inbox to triage" icon="inbox" tint="var(--coral-500)" value={totals.inbox} hint={totals.ideas ? countNoun(totals.ideas, "idea") : "clear"} />
      </div>

      <section className="dash-card dash-projects-card">
        <div className="dash-card-head">
          <h3>By project</h3>
          <span className="dash-card-count">{rollups.length}</span>
        </div>
        {rollups.length === 0 ? (
          <div className="dash-empty">{loading ? "Loading…" : "No projects yet — add one above."}</div>
        ) : (
          <div className="dproj-grid">
            {rollups.map((r) => (
              <ProjectCard key={r.path} rollup={r} onOpen={() => onOpenProject(r.path)} />
            ))}
          </div>
        )}
      </section>

      <section className="dash-card dash-roadmap-card">
        <div className="segset grouped dash-tabs" role="group">
          {tabs.map(([id, label, count]) => (
            <button key={id} type="button" className={tab === id ? "on" : undefined} aria-pressed={tab === id} onClick={() => setTab(id)}>
              {label}
              <span className="dash-tab-count">{count}</span>
            </button>
          ))}
        </div>
        <div className="dash-tab-body">{body}</div>
      </section>
    </>
  );
}
