// One feature of the features table and tree.
import type { Feature, Release } from "../../model/records";
import { featureStageLabels, priorityLabels } from "../../model/vocabularies";
import { Icon } from "../../../ui/shell/icons";
import { FocusStar } from "./focus";
import { featureStageColors, releaseOptionLabel, releaseSwatchColor } from "./tables";
import { onOwnActivate } from "./TaskLines";

export interface FeatureRowProps {
  feature: Feature;
  release?: Release;
  taskCount: number;
  isFocus: boolean;
  onToggleFocus: () => void;
  onOpen?: () => void;
  onRemove: () => void;
}

export function FeatureRow({ feature, release, taskCount, isFocus, onToggleFocus, onOpen, onRemove }: FeatureRowProps) {
  const releaseText = release ? releaseOptionLabel(release) : "No release";
  return (
    <div
      className="feature-row is-link"
      role="button"
      tabIndex={0}
      data-tip="Open feature page"
      onClick={() => onOpen?.()}
      onKeyDown={onOwnActivate(() => onOpen?.())}
    >
      <FocusStar focused={isFocus} hasRelease={!!release} size={14} onToggle={onToggleFocus} />
      <span
        className={`rel-swatch${release ? "" : " none"}`}
        style={release ? { background: releaseSwatchColor(release.id) } : undefined}
        data-tip={releaseText}
        aria-label={releaseText}
      />
      <span className="feature-row-title">{feature.title}</span>
      <span className="cell-badge">
        <span className="stage-dot" style={{ background: featureStageColors[feature.stage] }} />
        {featureStageLabels[feature.stage]}
      </span>
      <span className="prio-pill" data-prio={feature.priority}>
        {priorityLabels[feature.priority]}
      </span>
      <span className="feature-row-rel">
        {release ? (
          releaseText
        ) : (
          <>
            <Icon name="alert-triangle" size={12} /> No release
          </>
        )}
      </span>
      <span className="feature-row-tasks">
        {taskCount > 0 ? (
          <>
            <Icon name="square-check" size={12} /> {taskCount}
          </>
        ) : (
          "—"
        )}
      </span>
      <span className="feature-row-actions">
        <button
          type="button"
          aria-label="Delete feature"
          data-tip="Delete"
          onClick={(e) => {
            e.stopPropagation();
            onRemove();
          }}
        >
          <Icon name="trash" size={13} />
        </button>
      </span>
    </div>
  );
}
