// Releases as a milestone road: one row per release in roadmap order with its progress.
import type { Feature, Release, Task } from "../../planning";
import { releaseProgress, releaseStatusLabels, sortReleases } from "../../planning";
import { Icon } from "../../ui/shell/icons";
import { lookup, releaseStatusColors, releaseStatusPillStyles } from "./tables";

export interface ReleaseRoadProps {
  releases: readonly Release[];
  features: readonly Feature[];
  tasks: readonly Task[];
  onOpen: (release: Release) => void;
}

export function ReleaseRoad({ releases, features, tasks, onOpen }: ReleaseRoadProps) {
  return (
    <div className="mroad">
      {sortReleases(releases).map((release) => {
        const progress = releaseProgress(release, features, tasks);
        const statusLabel = lookup(releaseStatusLabels, release.status, "created");
        const name = release.name?.trim() ? release.name : statusLabel;
        return (
          <button key={release.id} type="button" className="mroad-row" onClick={() => onOpen(release)}>
            <span className="dot" style={{ background: lookup(releaseStatusColors, release.status, "created") }} />
            <span className="mroad-code">v{release.version}</span>
            <span className="mroad-name">{name}</span>
            <span className="d-pill" style={lookup(releaseStatusPillStyles, release.status, "created")}>
              {statusLabel}
            </span>
            <span className="mroad-bar">
              <span
                style={{
                  width: `${progress.percent}%`,
                  background: release.status === "published" ? "var(--sage-500)" : "var(--accent)",
                }}
              />
            </span>
            <span className="mroad-pct">{progress.percent}%</span>
            <span className="mroad-counts">
              <span data-tip="Features shipped / total">
                <Icon name="columns" size={12} />
                {progress.featuresShipped}/{progress.featureCount}
              </span>
              <span data-tip="Tasks done / total">
                <Icon name="square-check" size={12} />
                {progress.tasksDone}/{progress.taskCount}
              </span>
            </span>
          </button>
        );
      })}
    </div>
  );
}
