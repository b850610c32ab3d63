// The Tasks list of the active product: a table, a board, or a table with the steps inline.
import { Fragment, useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import type { Task, TaskStatus } from "../../model/records";
import { taskStatuses, taskStatusLabels } from "../../model/vocabularies";
import { moveCardOnBoard, tasksInStatus } from "../../rules/tasks";
import { useBoardDrag } from "../../../ui/shell/boardDrag";
import { Icon } from "../../../ui/shell/icons";
import { NoProductView } from "../../../ui/frame/nav";
import { usePendingCreateStore } from "../../../ui/stores";
import { statusDotColors } from "../prefs/display";
import { StepsEditor } from "../prefs/StepsEditor";
import { useActiveProduct, useAllFeatures, useAllReleases, useAllTasks } from "../prefs/usePlanning";
import { useTaskListView, useTaskShowCompleted } from "../prefs/viewPrefs";
import { FullScreenButton, useLeaveFullScreen } from "./FullScreenButton";
import { NewTaskDialog } from "./NewTaskDialog";
import { PlanSegmentSwitch } from "./PlanSegmentSwitch";
import { baseTasks, productIndex, rowContext, TASK_FILTERS, taskGroups, taskSubtitle, visibleTasks, type TaskFilter } from "./taskList";
import { TaskCard, TaskRow } from "./TaskRow";
import { useTaskWrites } from "./useTaskWrites";
import "../roadmap/roadmap.css";
import "./tasks.css";
import { useTasksStore } from "../../stores";

function Empty({ text }: { text: string }) {
  return (
    <div className="tool-empty">
      <Icon name="square-check" size={28} />
      <p>{text}</p>
    </div>
  );
}

export function TasksView({ onOpenTask }: { onOpenTask?(taskId: string): void }) {
  const { productId } = useActiveProduct();
  const tasks = useAllTasks();
  const features = useAllFeatures();
  const releases = useAllReleases();
  const listMode = useTaskListView();
  const completed = useTaskShowCompleted();
  const writes = useTaskWrites();
  const pending = usePendingCreateStore((state) => state.pending);
  const loaded = useTasksStore((state) => state.loaded);
  const [layout, setLayout] = useState<"table" | "board">("table");
  const [filter, setFilter] = useState<TaskFilter>("all");
  const [dialog, setDialog] = useState(false);
  const [fullScreen, setFullScreen] = useState(false);
  const leave = useCallback(() => setFullScreen(false), []);
  useLeaveFullScreen(fullScreen, dialog, leave);

  useEffect(() => {
    if (usePendingCreateStore.getState().take("task")) setDialog(true);
  }, [pending]);

  const base = useMemo(() => (productId ? baseTasks(tasks, productId) : []), [tasks, productId]);
  const index = useMemo(() => productIndex(features, releases, productId ?? ""), [features, releases, productId]);
  const { drag, onPress } = useBoardDrag({
    columnAttribute: "data-status",
    ignore: "input, button, select",
    onClick: (id) => onOpenTask?.(id),
    // The move renumbers the whole base set, hidden tasks included.
    onDrop: (id, status, before) => writes.update(...moveCardOnBoard(base, id, status as TaskStatus, before)),
  });

  if (!productId) return <NoProductView eyebrow="Work" title="Tasks" />;

  const visible = visibleTasks(base, { showCompleted: completed.on, filter });
  const full = listMode.mode === "full";
  const open = onOpenTask;
  const item = (task: Task) => ({
    task,
    ...rowContext(task, index),
    onChange: (next: Task) => writes.update(next),
    onRemove: () => writes.remove(task.id),
    onOpen: open ? () => open(task.id) : undefined,
  });

  let body: ReactNode;
  if (base.length === 0) body = <Empty text={loaded ? "No tasks yet. Use New task, or convert a note from the inbox." : "Loading tasks…"} />;
  else if (visible.length === 0) body = <Empty text="No tasks match this filter." />;
  else if (!full && layout === "board") {
    body = (
      <div className="task-board">
        {taskStatuses.map((status) => {
          const column = tasksInStatus(visible, status);
          return (
            <div key={status} className="task-column" data-status={status} data-drop-over={drag?.over === status ? "" : undefined}>
              <div className="task-column-head">
                <span className="status-dot" style={{ background: statusDotColors[status] }} />
                {taskStatusLabels[status]} <span className="muted">{column.length}</span>
              </div>
              {column.length === 0 && <div className="muted">—</div>}
              {column.map((task) => (
                <TaskCard key={task.id} {...item(task)} onOpen={item(task).onOpen} onDragStart={(e) => onPress(e, task.id)} dragging={drag?.id === task.id} />
              ))}
            </div>
          );
        })}
      </div>
    );
  } else {
    const { unassigned, scheduled } = taskGroups(visible, index);
    const rows = (list: Task[]) =>
      list.map((task) => (
        <Fragment key={task.id}>
          <TaskRow {...item(task)} />
          {full && (
            <div className="task-steps">
              <StepsEditor task={task} onChange={(next) => writes.update(next)} />
            </div>
          )}
        </Fragment>
      ));
    body = (
      <div className="task-table">
        <div className="task-row is-head">
          <span />
          <span>Task</span>
          <span>Feature</span>
          <span>Rel</span>
          <span>Status</span>
          <span>Priority</span>
        </div>
        {unassigned.length > 0 && (
          <>
            <div className="task-group">
              <Icon name="alert-triangle" size={12} /> Unassigned · give each a feature or a release
            </div>
            {rows(unassigned)}
          </>
        )}
        {unassigned.length > 0 && scheduled.length > 0 && <div className="task-group">Scheduled</div>}
        {rows(scheduled)}
      </div>
    );
  }

  return (
    <div className={`tool-view tasks-view${fullScreen ? " fullscreen" : ""}`}>
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Work</div>
              <h1 className="tool-title">Tasks</h1>
              <p className="muted">{taskSubtitle(base)}</p>
            </div>
          </div>
          <div className="planning-toolbar">
            <PlanSegmentSwitch />
            {!full && (
              <>
                <button type="button" className={`btn btn-outline${layout === "board" ? " on" : ""}`} data-tip="Board view" onClick={() => setLayout("board")}>
                  <Icon name="columns" size={13} /> Board
                </button>
                <button type="button" className={`btn btn-outline${layout === "table" ? " on" : ""}`} data-tip="Table view" onClick={() => setLayout("table")}>
                  <Icon name="list" size={13} /> Table
                </button>
              </>
            )}
            <button
              type="button"
              className={`btn btn-outline${completed.on ? " on" : ""}`}
              aria-pressed={completed.on}
              data-tip={completed.on ? "Hide completed tasks" : "Show completed tasks"}
              onClick={completed.toggle}
            >
              <Icon name={completed.on ? "eye" : "eye-off"} size={13} /> Completed
            </button>
            <button
              type="button"
              className="btn btn-outline"
              data-tip={full ? "Switch to short view" : "Switch to full view (to-dos inline)"}
              onClick={() => listMode.setMode(full ? "short" : "full")}
            >
              {full ? "Short view" : "Full view"}
            </button>
            <FullScreenButton on={fullScreen} onToggle={() => setFullScreen(!fullScreen)} />
            <span className="spacer" />
            <button type="button" className="btn btn-primary" onClick={() => setDialog(true)}>
              <Icon name="plus" size={14} /> New task
            </button>
          </div>
          {base.length > 0 && (
            <div className="planning-toolbar">
              {TASK_FILTERS.map((chip) => (
                <button
                  key={chip.filter}
                  type="button"
                  className={`task-filter-chip${filter === chip.filter ? " on" : ""}`}
                  aria-pressed={filter === chip.filter}
                  onClick={() => setFilter(chip.filter)}
                >
                  {chip.label}
                </button>
              ))}
            </div>
          )}
          {body}
        </div>
      </div>
      {drag && (
        <div className="task-ghost" style={{ left: drag.x + 12, top: drag.y + 12 }}>
          {base.find((task) => task.id === drag.id)?.title || "Untitled task"}
        </div>
      )}
      {dialog && <NewTaskDialog onClose={() => setDialog(false)} onCreated={onOpenTask} />}
    </div>
  );
}
