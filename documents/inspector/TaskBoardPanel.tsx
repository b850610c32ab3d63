// The inspector's Board tab: the current release of the active product, its features with their
// tasks, a tick per task and a quick add for an empty feature.
import { useState, type KeyboardEvent } from "react";
import type { Feature, Release, Task } from "../../planning";
import { featureStageLabels } from "../../planning";
import { useServices } from "../../ui/app/services";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { toggleTaskDone } from "../../ui/app/workspace/overviewFlows";
import {
  useActiveProductStore,
  useFeaturesStore,
  useReleasesStore,
  useTasksStore,
  useToastStore,
  useWorkspaceStore,
  type WorkspaceRecord,
} from "../../ui/stores";
import { NO_STAGE_DOT, PRIORITY_DOT, releaseLabel, STAGE_DOT, taskBoard, newBoardTask, type BoardGroup } from "./taskBoard";

export interface TaskBoardPanelProps {
  onOpenTask(taskId: string): void;
  onOpenRelease(releaseId: string): void;
  onOpenFeature(featureId: string): void;
  newId?: () => string;
}

export function TaskBoardPanel({ onOpenTask, onOpenRelease, onOpenFeature, newId = () => crypto.randomUUID() }: TaskBoardPanelProps) {
  const services = useServices();
  const workspacePath = useWorkspaceStore((s) => s.workspace?.path ?? null);
  const productId = useActiveProductStore((s) => (workspacePath ? s.activeId(workspacePath) : null));
  const releases = useReleasesStore((s) => s.items) as unknown as Release[];
  const features = useFeaturesStore((s) => s.items) as unknown as Feature[];
  const tasks = useTasksStore((s) => s.items) as unknown as Task[];
  const board = taskBoard(productId, { releases, features, tasks });

  const toggle = (taskId: string) =>
    void toggleTaskDone(taskId, {
      workspacePath,
      tasks: useTasksStore,
      saveAll: (path, items) => services.tasks.saveAll(path, items),
      error: (message) => useToastStore.getState().error(message),
    });

  const addTask = (featureId: string, title: string) => {
    if (!workspacePath || !productId) return;
    const current = useTasksStore.getState().items as unknown as Task[];
    const task = newBoardTask(current, { productId, featureId, title }, { id: newId(), now: Date.now() });
    const items = [...useTasksStore.getState().items, task as unknown as WorkspaceRecord];
    useTasksStore.getState().setItems(items);
    // The collection keeps the new task when the write fails; the toast says so.
    services.tasks.saveAll(workspacePath, items).catch((err: unknown) => useToastStore.getState().error(errorText(err)));
  };

  if (!board) {
    return (
      <div className="task-board">
        <div className="empty-hint">
          No active release to track.
          <br />
          Create a release and add features &amp; tasks to see them here.
        </div>
      </div>
    );
  }
  const { release, progress, groups } = board;
  return (
    <div className="task-board">
      <div className="tb-head">
        <div className="tb-eyebrow">Task board</div>
        <div className="tb-title-row">
          <button type="button" className="tb-label is-link" data-tip="Open release" onClick={() => onOpenRelease(release.id)}>
            {releaseLabel(release)}
          </button>
          <span className="tb-pct">{progress.percent}%</span>
        </div>
        <div className="tb-bar">
          <span className="tb-bar-fill" style={{ width: `${progress.percent}%` }} />
        </div>
        <div className="tb-counts muted">
          {progress.tasksDone} / {progress.taskCount} done
        </div>
      </div>
      {groups.length === 0 ? (
        <div className="empty-hint">No features or tasks in this release yet.</div>
      ) : (
        <div className="tb-list">
          {groups.map((g) => (
            <BoardGroupView key={g.key} group={g} onOpenTask={onOpenTask} onOpenFeature={onOpenFeature} onToggle={toggle} onAdd={addTask} />
          ))}
        </div>
      )}
    </div>
  );
}

function BoardGroupView(props: {
  group: BoardGroup;
  onOpenTask(id: string): void;
  onOpenFeature(id: string): void;
  onToggle(id: string): void;
  onAdd(featureId: string, title: string): void;
}) {
  const { group, onOpenTask, onToggle } = props;
  const feature = group.feature;
  const openOnKey = (taskId: string) => (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget || (e.key !== "Enter" && e.key !== " ")) return;
    e.preventDefault();
    onOpenTask(taskId);
  };
  return (
    <div className="tb-feat">
      <div className="tb-feat-head">
        <span className="tb-feat-dot" style={{ background: feature ? STAGE_DOT[feature.stage] ?? NO_STAGE_DOT : NO_STAGE_DOT }} />
        {feature ? (
          <button type="button" className="tb-feat-name is-link" data-tip="Open feature" onClick={() => props.onOpenFeature(feature.id)}>
            {group.name}
          </button>
        ) : (
          <span className="tb-feat-name">{group.name}</span>
        )}
        <span className="tb-feat-counts">
          {group.done}/{group.tasks.length}
        </span>
        {feature && (
          <span className="tb-stage" data-stage={feature.stage}>
            {featureStageLabels[feature.stage] ?? feature.stage}
          </span>
        )}
      </div>
      <div className="tb-tasks">
        {group.tasks.map((t) => {
          const done = t.status === "done";
          return (
            // A div in the role of a button: the check box inside is a button of its own.
            <div
              key={t.id}
              role="button"
              tabIndex={0}
              className={done ? "tb-task done is-link" : "tb-task is-link"}
              data-tip="Open task"
              onClick={() => onOpenTask(t.id)}
              onKeyDown={openOnKey(t.id)}
            >
              <button
                type="button"
                className="checkbox"
                data-tip={done ? "Mark not done" : "Mark done"}
                aria-label={done ? "Mark not done" : "Mark done"}
                onClick={(e) => {
                  e.stopPropagation();
                  onToggle(t.id);
                }}
              >
                {done && <Icon name="check" size={12} />}
              </button>
              <span className="tb-task-title">{t.title}</span>
              <span className="prio-dot" style={{ background: PRIORITY_DOT[t.priority] ?? PRIORITY_DOT.low }} />
            </div>
          );
        })}
        {feature && group.tasks.length === 0 && <AddTaskRow onAdd={(title) => props.onAdd(feature.id, title)} />}
      </div>
    </div>
  );
}

function AddTaskRow({ onAdd }: { onAdd(title: string): void }) {
  const [editing, setEditing] = useState(false);
  const [title, setTitle] = useState("");
  if (!editing) {
    return (
      <button type="button" className="tb-add" onClick={() => setEditing(true)}>
        <Icon name="plus" size={13} /> Add task
      </button>
    );
  }
  return (
    <div className="tb-add editing">
      <input
        className="tb-add-input"
        placeholder="Task title…"
        aria-label="Task title"
        autoFocus
        value={title}
        onChange={(e) => setTitle(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter" && title.trim() !== "") {
            onAdd(title);
            setTitle("");
          } else if (e.key === "Escape") {
            // Kept here: the quick add is no overlay, and Escape must not close one that is open.
            e.stopPropagation();
            setTitle("");
            setEditing(false);
          }
        }}
        onBlur={() => {
          if (title.trim() === "") setEditing(false);
        }}
      />
    </div>
  );
}
