// One release in the roadmap's cards mode.
import type { KeyboardEvent, MouseEvent } from "react";
import type { Feature, FeatureStage, Release, Task } from "../../model/records";
import { featureStageLabels } from "../../model/vocabularies";
import type { ReleaseProgress } from "../../rules/progress";
import { featuresOfRelease } from "../../rules/tasks";
import { useDateLabel } from "../../dates/useDateLabel";
import { Icon } from "../../../ui/shell/icons";
import { featureRowProgress } from "./roadmap";
import { StatusPill } from "./StatusPill";

const stageDots: Readonly<Record<FeatureStage, string>> = {
  idea: "var(--butter-500)",
  planned: "var(--sky-600)",
  "in-progress": "var(--accent)",
  shipped: "var(--sage-500)",
};

function Bar({ percent }: { percent: number }) {
  return (
    <span className="release-bar" role="progressbar" aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
      <span style={{ width: `${Math.max(0, Math.min(100, percent))}%` }} />
    </span>
  );
}

export { Bar as ProgressBar };

export function ReleaseCard(props: {
  release: Release;
  summary: ReleaseProgress;
  features: readonly Feature[];
  tasks: readonly Task[];
  isFocus: boolean;
  onToggleFocus(): void;
  onOpen?(): void;
  onArchive(): void;
  onRemove(): void;
}) {
  const { release, summary, isFocus, onOpen } = props;
  const label = useDateLabel();
  const rows = featuresOfRelease(props.features, release.id);
  // The action buttons and the star do their own work and never open the card.
  const own = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    onOpen?.();
  };
  return (
    <div
      className={`release-card${isFocus ? " is-focus" : ""}${release.archived ? " is-archived" : ""}`}
      role="button"
      tabIndex={0}
      data-tip="Open release page"
      aria-label={`Release v${release.version}`}
      onClick={() => onOpen?.()}
      onKeyDown={onKey}
    >
      <div className="release-card-actions">
        <button
          type="button"
          className="btn btn-icon btn-ghost"
          data-tip={release.archived ? "Unarchive" : "Archive"}
          aria-label={release.archived ? "Unarchive release" : "Archive release"}
          onClick={own(props.onArchive)}
        >
          <Icon name="box" size={14} />
        </button>
        <button type="button" className="btn btn-icon btn-ghost" data-tip="Delete release" aria-label="Delete release" onClick={own(props.onRemove)}>
          <Icon name="trash" size={14} />
        </button>
      </div>
      <div className="release-card-top">
        <button
          type="button"
          className={`release-star${isFocus ? " is-on" : ""}`}
          aria-pressed={isFocus}
          data-tip={isFocus ? "Focused release — click to clear" : "Focus this release"}
          aria-label={isFocus ? "Focused release — click to clear" : "Focus this release"}
          onClick={own(props.onToggleFocus)}
        >
          <Icon name="star" size={14} style={isFocus ? { fill: "currentColor" } : undefined} />
        </button>
        <strong>v{release.version}</strong>
        {release.name ? <span>{release.name}</span> : <em className="muted">Untitled release</em>}
        {release.archived && <span className="release-tag">Archived</span>}
        <StatusPill status={release.status} />
        <span className="release-date">
          <Icon name="calendar" size={12} />
          {label(release.date) ?? "No date"}
        </span>
      </div>
      <div className="release-progress">
        <Bar percent={summary.percent} />
        <span>{summary.percent}%</span>
      </div>
      <div className="release-counts">
        <span data-tip="Features shipped / total">
          {summary.featuresShipped}/{summary.featureCount} {summary.featureCount === 1 ? "feature" : "features"}
        </span>
        <span data-tip="Tasks done / total">
          {summary.tasksDone}/{summary.taskCount} tasks
        </span>
      </div>
      {rows.length > 0 && (
        <div className="release-features">
          {rows.map((feature) => {
            const row = featureRowProgress(feature, props.tasks);
            return (
              <div key={feature.id} className="release-feature">
                <span className="status-dot" style={{ background: stageDots[feature.stage] ?? stageDots.idea }} />
                <span className="release-feature-title">{feature.title}</span>
                <Bar percent={row.percent} />
                <span>
                  {row.done}/{row.count}
                </span>
                <span className="muted">{featureStageLabels[feature.stage] ?? feature.stage}</span>
              </div>
            );
          })}
        </div>
      )}
    </div>
  );
}
