// The stage board of the features list: one column per stage, cards dragged between them.
import { useEffect, useState, type PointerEvent, type ReactNode } from "react";
import type { Feature, FeatureStage, Release } from "../../model/records";
import { featureStageLabels, featureStages } from "../../model/vocabularies";
import { featuresInStage } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons";
import type { DragView } from "../../../ui/shell/boardDrag";
import { FocusStar } from "./focus";
import { PriorityDot } from "./controls";
import { featureStageColors } from "./tables";

export interface FeatureCardProps {
  feature: Feature;
  release?: Release;
  taskCount: number;
  isFocus: boolean;
  onToggleFocus: () => void;
  onChange: (feature: Feature) => void;
  onOpen?: () => void;
  onRemove: () => void;
  onDragStart: (e: PointerEvent) => void;
  dragging: boolean;
}

/** A title input that saves a trimmed, non-empty change when it loses focus, else shows the stored title again. */
export function useTitleField(stored: string, save: (title: string) => void) {
  const [value, setValue] = useState(stored);
  useEffect(() => setValue(stored), [stored]);
  const onBlur = () => {
    const title = value.trim();
    if (title !== "" && title !== stored) save(title);
    else setValue(stored);
  };
  return { value, onChange: (e: { target: { value: string } }) => setValue(e.target.value), onBlur };
}

export function FeatureCard(props: FeatureCardProps) {
  const { feature, release, taskCount } = props;
  const title = useTitleField(feature.title, (t) => props.onChange({ ...feature, title: t }));
  return (
    <li
      className={`feature-card is-draggable${props.dragging ? " dragging" : ""}`}
      data-card-id={feature.id}
      onPointerDown={props.onDragStart}
    >
      <div className="feature-top">
        <FocusStar focused={props.isFocus} hasRelease={!!release} size={13} onToggle={props.onToggleFocus} />
        <PriorityDot record={feature} onChange={props.onChange} />
        {/* The field takes the clicks and the typing; until it is focused the text under it shows
            the title over two lines at most, then cut with an ellipsis. */}
        <span className="feature-title">
          <input className="feature-title-input" aria-label="Feature title" {...title} />
          <span className="feature-title-text" aria-hidden="true">
            {title.value || "\u00a0"}
          </span>
        </span>
        <button type="button" aria-label="Open feature page" data-tip="Open feature page" onClick={() => props.onOpen?.()}>
          <Icon name="chevron-down" size={13} style={{ transform: "rotate(-90deg)" }} />
        </button>
      </div>
      <div className="feature-chips">
        {release ? (
          <span className="feature-rel-chip">
            <Icon name="rocket" size={11} /> {release.version}
          </span>
        ) : (
          <span className="feature-rel-chip needs-release">
            <Icon name="alert-triangle" size={11} /> No release
          </span>
        )}
        {taskCount > 0 && (
          <span className="feature-rel-chip">
            <Icon name="square-check" size={11} /> {taskCount} {taskCount === 1 ? "task" : "tasks"}
          </span>
        )}
      </div>
      <div className="feature-move">
        <button type="button" aria-label="Delete feature" data-tip="Delete" onClick={props.onRemove}>
          <Icon name="trash" size={13} />
        </button>
      </div>
    </li>
  );
}

export interface FeatureBoardProps {
  features: readonly Feature[];
  showShipped: boolean;
  drag: DragView | null;
  card: (feature: Feature, dragging: boolean) => ReactNode;
}

export function FeatureBoard({ features, showShipped, drag, card }: FeatureBoardProps) {
  const shown = (stage: FeatureStage) => (stage === "shipped" && !showShipped ? [] : featuresInStage(features, stage));
  const dragged = drag ? features.find((f) => f.id === drag.id) : undefined;
  return (
    <div className="feature-board">
      {featureStages.map((stage) => {
        const list = shown(stage);
        return (
          <div key={stage} className="feature-col" data-stage={stage} data-drop-over={drag?.over === stage ? "" : undefined}>
            <div className="feature-col-head">
              <span className="stage-dot" style={{ background: featureStageColors[stage] }} />
              <span>{featureStageLabels[stage]}</span>
              <span className="feature-col-count">{list.length}</span>
            </div>
            <ul className="feature-col-list">
              {list.length === 0 ? <li className="feature-col-empty">—</li> : list.map((f) => card(f, drag?.id === f.id))}
            </ul>
          </div>
        );
      })}
      {drag && (
        <div className="feature-drag-ghost" style={{ position: "fixed", left: drag.x + 12, top: drag.y + 12, pointerEvents: "none" }}>
          {dragged?.title || "Untitled feature"}
        </div>
      )}
    </div>
  );
}
