// The Releases list of the active product: cards, a timeline or a table.
import { useEffect, useMemo, useRef, useState } from "react";
import type { Release } from "../../model/records";
import { releaseProgress } from "../../rules/progress";
import { releasesOfProduct } from "../../rules/releases";
import { useDateLabel } from "../../dates/useDateLabel";
import { useServices } from "../../../ui/stores/services";
import { Icon } from "../../../ui/shell/icons";
import { NoProductView } from "../../../ui/frame/nav";
import { activeContextStore } from "../../focus/windowFocus";
import { saveList } from "../prefs/saveList";
import { useActiveProduct, useAllFeatures, useAllReleases, useAllTasks } from "../prefs/usePlanning";
import { NewReleaseDialog } from "./NewReleaseDialog";
import { ProgressBar, ReleaseCard } from "./ReleaseCard";
import { useReleaseShowShipped } from "./releasePrefs";
import { emptyMessage, headCounts, listedReleases, placedReleases, timelineSlots, type RoadmapMode } from "./roadmap";
import { StatusPill } from "./StatusPill";
import "./roadmap.css";
import { useReleasesStore } from "../../stores";

const MODES: ReadonlyArray<{ mode: RoadmapMode; label: string }> = [
  { mode: "cards", label: "Roadmap" },
  { mode: "timeline", label: "Timeline" },
  { mode: "table", label: "Table" },
];

function innerWidth(element: HTMLElement): number {
  const style = getComputedStyle(element);
  return element.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
}

function Timeline({ listed, onOpen }: { listed: Release[]; onOpen?(id: string): void }) {
  const frame = useRef<HTMLDivElement>(null);
  const [slots, setSlots] = useState(6);
  const features = useAllFeatures();
  const tasks = useAllTasks();
  const label = useDateLabel();
  useEffect(() => {
    const element = frame.current;
    if (!element) return;
    const measure = () => setSlots(timelineSlots(innerWidth(element)));
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  const placed = placedReleases(listed, slots);
  return (
    <div ref={frame} className="rel-timeline-wrap">
      <div className="rel-timeline">
        {Array.from({ length: slots }, (_, i) => {
          const release = placed[i];
          // A free slot carries the line on, dashed, at the height of the nodes' line.
          if (!release)
            return (
              <div key={`empty-${i}`} className="rel-tl-node is-empty" aria-hidden="true">
                <span className="rel-tl-date">{"\u00a0"}</span>
                <span className="rel-tl-rail" />
              </div>
            );
          const { percent } = releaseProgress(release, features, tasks);
          const width = Math.max(0, Math.min(100, percent));
          return (
            <button key={release.id} type="button" className={`rel-tl-node is-${release.status}`} onClick={() => onOpen?.(release.id)}>
              <span className="rel-tl-date">{label(release.date) ?? "No date"}</span>
              <span className="rel-tl-rail">
                <span className="rel-tl-dot" />
              </span>
              <span className="rel-tl-code">v{release.version}</span>
              {release.name ? <span className="rel-tl-name">{release.name}</span> : <span className="rel-tl-name muted">Untitled</span>}
              <StatusPill status={release.status} />
              <span className="rel-tl-bar" role="progressbar" aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
                <span style={{ width: `${width}%` }} />
              </span>
              <span className="rel-tl-pct">{percent}%</span>
            </button>
          );
        })}
      </div>
    </div>
  );
}

function Table({ listed, onOpen }: { listed: Release[]; onOpen?(id: string): void }) {
  const features = useAllFeatures();
  const tasks = useAllTasks();
  const label = useDateLabel();
  return (
    <div className="release-table" role="table">
      <div className="release-table-row is-head" role="row">
        {["Ver", "Name", "Status", "Target", "Progress"].map((head) => (
          <span key={head} role="columnheader">
            {head}
          </span>
        ))}
      </div>
      {listed.map((release) => {
        const { percent } = releaseProgress(release, features, tasks);
        return (
          <button key={release.id} type="button" role="row" className="release-table-row" onClick={() => onOpen?.(release.id)}>
            <span>v{release.version}</span>
            <span>
              {release.name || "—"}
              {release.archived && <span className="release-tag">Archived</span>}
            </span>
            <span>
              <StatusPill status={release.status} />
            </span>
            <span>{label(release.date) ?? "No target"}</span>
            <span className="release-progress">
              <ProgressBar percent={percent} />
              <span>{percent}%</span>
            </span>
          </button>
        );
      })}
    </div>
  );
}

export function RoadmapView({ onOpenRelease }: { onOpenRelease?(releaseId: string): void }) {
  const services = useServices();
  const { workspacePath, productId } = useActiveProduct();
  const releases = useAllReleases();
  const releasesLoaded = useReleasesStore((s) => s.loaded);
  const features = useAllFeatures();
  const tasks = useAllTasks();
  const shipped = useReleaseShowShipped();
  const focusStore = activeContextStore();
  const focusId = focusStore((state) => state.release(productId));
  const [mode, setMode] = useState<RoadmapMode>("table");
  const [showArchived, setShowArchived] = useState(false);
  const [dialog, setDialog] = useState(false);

  const productReleases = useMemo(() => (productId ? releasesOfProduct(releases, productId) : []), [releases, productId]);
  if (!productId) return <NoProductView eyebrow="Roadmap" title="Releases" />;

  const options = { showArchived, showShipped: shipped.on };
  const listed = listedReleases(productReleases, options);
  const counts = headCounts(productReleases);
  const archivedCount = productReleases.filter((release) => release.archived).length;
  // While releases.json is still being read an empty list says nothing about the product.
  const empty = productReleases.length === 0 && !releasesLoaded ? "Loading releases…" : emptyMessage(productReleases, listed, options);

  // Each action starts from the store's current list, so quick successive actions build on each other.
  const write = (change: (all: Release[]) => Release[]) => {
    const next = change(useReleasesStore.getState().items);
    useReleasesStore.getState().setItems(next);
    saveList("releases", workspacePath, next, (ws, items) => services.releases.saveAll(ws, items));
  };
  const toggleArchive = (id: string) => write((all) => all.map((r) => (r.id === id ? { ...r, archived: !r.archived } : r)));
  const remove = (id: string) => write((all) => all.filter((r) => r.id !== id));
  const toggleFocus = (id: string) => focusStore.getState().setRelease(productId, id, { auto: id === focusId });

  return (
    <div className="tool-view roadmap">
      <div className="tool-scroll">
        {/* Wide in every mode: the head stays where it is when the mode changes. */}
        <div className="tool-inner wide">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Roadmap</div>
              <h1 className="tool-title">Releases</h1>
              <p className="muted">
                {counts.inProgress} in progress · {counts.shipped} shipped · {counts.planned} planned
              </p>
            </div>
          </div>
          <div className="planning-toolbar">
            {MODES.map(({ mode: m, label }) => (
              <button
                key={m}
                type="button"
                className={`btn btn-outline${mode === m ? " is-on" : ""}`}
                aria-pressed={mode === m}
                data-tip={`${label} view`}
                onClick={() => setMode(m)}
              >
                {label}
              </button>
            ))}
            <button
              type="button"
              className={`btn btn-outline${shipped.on ? " is-on" : ""}`}
              aria-pressed={shipped.on}
              data-tip={shipped.on ? "Hide shipped releases" : "Show shipped releases"}
              onClick={shipped.toggle}
            >
              <Icon name={shipped.on ? "eye" : "eye-off"} size={14} /> Shipped
            </button>
            {archivedCount > 0 && (
              <button
                type="button"
                className={`btn btn-outline${showArchived ? " is-on" : ""}`}
                aria-pressed={showArchived}
                onClick={() => setShowArchived(!showArchived)}
              >
                {showArchived ? "Hide archived" : `Show archived (${archivedCount})`}
              </button>
            )}
            <span className="spacer" />
            <button type="button" className="btn btn-primary" onClick={() => setDialog(true)}>
              <Icon name="plus" size={14} /> New release
            </button>
          </div>
          {empty !== null ? (
            <div className="tool-empty">
              <Icon name="rocket" size={28} />
              <p>{empty}</p>
            </div>
          ) : mode === "cards" ? (
            <div className="release-cards">
              {listed.map((release) => (
                <ReleaseCard
                  key={release.id}
                  release={release}
                  summary={releaseProgress(release, features, tasks)}
                  features={features}
                  tasks={tasks}
                  isFocus={release.id === focusId}
                  onToggleFocus={() => toggleFocus(release.id)}
                  onOpen={onOpenRelease ? () => onOpenRelease(release.id) : undefined}
                  onArchive={() => toggleArchive(release.id)}
                  onRemove={() => remove(release.id)}
                />
              ))}
            </div>
          ) : mode === "timeline" ? (
            <Timeline listed={listed} onOpen={onOpenRelease} />
          ) : (
            <Table listed={listed} onOpen={onOpenRelease} />
          )}
        </div>
      </div>
      {dialog && <NewReleaseDialog onClose={() => setDialog(false)} onCreated={onOpenRelease} />}
    </div>
  );
}
