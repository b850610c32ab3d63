// The feature cards and rows of the release page's two overview layouts.
import type { Feature, Task } from "../../model/records";
import { featureStageLabels } from "../../model/vocabularies";
import { tasksOfFeature } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons";
import { featureStageColors } from "../features/tables";
import { onOwnActivate, useAddInput } from "../features/TaskLines";

const doneOf = (tasks: readonly Task[]) => `${tasks.filter((t) => t.status === "done").length}/${tasks.length}`;

function RemoveFromRelease({ onRemove }: { onRemove: () => void }) {
  return (
    <button type="button" aria-label="Remove from this release" data-tip="Remove from this release" onClick={onRemove}>
      <Icon name="trash" size={13} />
    </button>
  );
}

export function AddFeatureRow({ onAdd }: { onAdd: (title: string) => void }) {
  const input = useAddInput(onAdd);
  return (
    <div className="rel-add-feature">
      <Icon name="plus" size={14} />
      <input className="input-text" placeholder="Add a feature…" value={input.text} onChange={(e) => input.setText(e.target.value)} onKeyDown={input.onKeyDown} />
      <button type="button" className="btn btn-primary" disabled={input.blank} onClick={input.submit}>
        Add feature
      </button>
    </div>
  );
}

export function ReleaseBoardTask({ task, onOpen }: { task: Task; onOpen?: (task: Task) => void }) {
  const cls = `rel-board-task${task.status === "done" ? " done" : ""}`;
  if (!onOpen) return <div className={cls}>{task.title}</div>;
  const open = () => onOpen(task);
  return (
    <div className={`${cls} is-link`} role="button" tabIndex={0} data-tip="Open task" onClick={open} onKeyDown={onOwnActivate(open)}>
      {task.title}
    </div>
  );
}

export interface ReleaseFeatureCardProps {
  feature: Feature;
  tasks: readonly Task[];
  onOpenTask?: (task: Task) => void;
  onOpenFeature?: (featureId: string) => void;
  onAddTask: (title: string) => void;
  onRemove: () => void;
}

export function ReleaseFeatureCard({ feature, tasks, onOpenTask, onOpenFeature, onAddTask, onRemove }: ReleaseFeatureCardProps) {
  const input = useAddInput(onAddTask);
  return (
    <div className="rel-feature-card">
      <div className="rel-feature-head">
        <span className="stage-dot" style={{ background: featureStageColors[feature.stage] }} />
        {onOpenFeature ? (
          <button type="button" className="rel-feature-title" title={feature.title} data-tip="Open feature" onClick={() => onOpenFeature(feature.id)}>
            {feature.title}
          </button>
        ) : (
          <span className="rel-feature-title" title={feature.title}>
            {feature.title}
          </span>
        )}
        <span className="rel-feature-count">{doneOf(tasks)}</span>
        <span className="tb-stage" data-stage={feature.stage}>
          {featureStageLabels[feature.stage]}
        </span>
        <RemoveFromRelease onRemove={onRemove} />
      </div>
      {tasks.map((t) => (
        <ReleaseBoardTask key={t.id} task={t} onOpen={onOpenTask} />
      ))}
      <input className="rel-task-add" placeholder="Add a task…" value={input.text} onChange={(e) => input.setText(e.target.value)} onKeyDown={input.onKeyDown} />
    </div>
  );
}

export interface ReleaseFeatureRowProps {
  feature: Feature;
  tasks: readonly Task[];
  onOpen?: () => void;
  onRemove: () => void;
}

export function ReleaseFeatureRow({ feature, tasks, onOpen, onRemove }: ReleaseFeatureRowProps) {
  return (
    <div className="rel-feature-row">
      <span className="stage-dot" style={{ background: featureStageColors[feature.stage] }} />
      <button type="button" className="rel-feature-title" disabled={!onOpen} onClick={onOpen}>
        {feature.title}
      </button>
      <span className="rel-feature-count">{doneOf(tasksOfFeature(tasks, feature.id))}</span>
      <span className="rel-feature-stage">{featureStageLabels[feature.stage]}</span>
      <RemoveFromRelease onRemove={onRemove} />
    </div>
  );
}
