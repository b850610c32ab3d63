// The Bugs segment of the tasks tool: the active product's bugs as a status board, a table,
// or a full table with each bug's steps inline, and the runs of their prompt cards.
import { useEffect, useMemo, useState, type ReactNode } from "react";
import type { Task, TaskStatus } from "../../model/records";
import { taskStatusLabels, taskStatuses } from "../../model/vocabularies";
import { releasesOfProduct } from "../../rules/releases";
import { featuresOfProduct, indexById, moveCardOnBoard, taskRelease, tasksInStatus } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons";
import { NoProductView } from "../../../ui/frame/nav";
import { usePendingCreateStore } from "../../../ui/stores";
import { useBoardDrag } from "../../../ui/shell/boardDrag";
import { LayoutSwitch, ModeToggle, ShowToggle } from "../features/controls";
import { FullScreenButton, useFullScreen } from "../features/fullScreen";
import { current, useActiveWorkspace, useAllBugfixes, useAllFeatures, useAllReleases, useAllTasks, usePlanningWrites } from "../features/planningData";
import { defaultSteps, type StepsRenderer } from "../features/ports";
import { PlanSegmentSwitch } from "../tasks/PlanSegmentSwitch";
import { replaceById } from "../features/tables";
import { useBugListViewStore, useBugShowFixedStore } from "../features/viewPrefs";
import { BugCard, BugRow } from "./BugRow";
import { statusDotColors } from "../prefs/display";
import { bugFilters, bugsOfProduct, listedBugs, runnablePrompts, type BugFilter } from "./bugRules";
import { NewBugDialog } from "./NewBugDialog";
import { useRunBugPrompts, type BugPromptRunner } from "./useRunBugPrompts";
import "../features/planningViews.css";
import { useBugfixesStore } from "../../stores";
import { usePromptCardStore } from "../../../ai";

export interface BugsViewProps {
  onOpenBug?: (bugId: string) => void;
  /** The Tasks | Bugs switch of the tasks tool; the planning switch by default. */
  segmentSwitch?: ReactNode;
  /** The steps editor of the full view; the planning steps editor by default. */
  renderSteps?: StepsRenderer;
  /** Without it the run buttons stay disabled. */
  runner?: BugPromptRunner;
}

export function BugsView(props: BugsViewProps) {
  const { productId } = useActiveWorkspace();
  if (productId === null) return <NoProductView eyebrow="Quality" title="Bugs" />;
  return <BugsOfProduct {...props} productId={productId} />;
}

const NO_PROMPTS: readonly string[] = [];

function BugsOfProduct(props: BugsViewProps & { productId: string }) {
  const { productId, onOpenBug, runner, renderSteps = defaultSteps, segmentSwitch = <PlanSegmentSwitch /> } = props;
  const writes = usePlanningWrites();
  const mode = useBugListViewStore((s) => s.mode);
  const showFixed = useBugShowFixedStore((s) => s.on);
  const pending = usePendingCreateStore((s) => s.pending);
  const loaded = useBugfixesStore((s) => s.loaded);
  const cards = usePromptCardStore((s) => s.prompts);
  const running = usePromptCardStore((s) => s.running) || !runner;
  const tasks = useAllTasks();
  const features = useAllFeatures();
  const bugfixes = useAllBugfixes();
  const releases = useAllReleases();
  const [layout, setLayout] = useState<"table" | "board">("table");
  const [filter, setFilter] = useState<BugFilter>("all");
  const [dialogOpen, setDialogOpen] = useState(false);
  const full = useFullScreen(!dialogOpen);
  const { runBugPrompts, dialogNode } = useRunBugPrompts(runner);

  useEffect(() => {
    if (usePendingCreateStore.getState().take("bug")) setDialogOpen(true);
  }, [pending]);

  const bugs = useMemo(() => bugsOfProduct(tasks, productId), [tasks, productId]);
  const runnable = useMemo(() => runnablePrompts(cards), [cards]);
  const featuresById = useMemo(() => indexById(featuresOfProduct(features, productId)), [features, productId]);
  const bugfixesById = useMemo(() => indexById(bugfixes), [bugfixes]);
  const releasesById = useMemo(() => indexById(releasesOfProduct(releases, productId)), [releases, productId]);
  const shown = listedBugs(bugs, showFixed, filter);
  const open = bugs.filter((b) => b.status !== "done").length;

  const save = (t: Task) => writes.tasks(replaceById(current.tasks(), t));
  const remove = (t: Task) => writes.tasks(current.tasks().filter((x) => x.id !== t.id));
  const { drag, onPress } = useBoardDrag({
    columnAttribute: "data-status",
    ignore: "input, button, select",
    onClick: (id) => onOpenBug?.(id),
    onDrop: (id, status, beforeId) => {
      const moved = indexById(moveCardOnBoard(bugsOfProduct(current.tasks(), productId), id, status as TaskStatus, beforeId));
      writes.tasks(current.tasks().map((t) => moved.get(t.id) ?? t));
    },
  });

  const common = (bug: Task) => {
    const releaseId = taskRelease(bug, featuresById, bugfixesById);
    return {
      task: bug,
      release: releaseId ? releasesById.get(releaseId) : undefined,
      runnable: runnable.get(bug.id) ?? NO_PROMPTS,
      running,
      onChange: save,
      onRemove: () => remove(bug),
      onRun: () => void runBugPrompts([...(runnable.get(bug.id) ?? [])]),
    };
  };
  const head = (
    <div className="bug-table-head">
      <span />
      <span>Bug</span>
      <span>Release</span>
      <span>Ver</span>
      <span>Status</span>
      <span>Priority</span>
    </div>
  );
  const rowOf = (bug: Task) => <BugRow key={bug.id} {...common(bug)} onOpen={onOpenBug ? () => onOpenBug(bug.id) : undefined} />;
  const dragged = drag ? shown.find((b) => b.id === drag.id) : undefined;

  let body: ReactNode;
  if (bugs.length === 0 && !loaded) {
    body = <p className="tool-empty-line" role="status">Loading bugs…</p>;
  } else if (bugs.length === 0) {
    body = (
      <div className="tool-empty">
        <Icon name="bug" size={28} />
        <p>No bugs yet. Nice. Use New bug to report one against a release.</p>
      </div>
    );
  } else if (shown.length === 0) {
    body = <p className="tool-empty-line">No bugs match this filter.</p>;
  } else if (mode === "full") {
    body = (
      <div className="bug-table is-full">
        {head}
        {shown.map((bug) => (
          <div key={bug.id} className="bug-group">
            {rowOf(bug)}
            <div className="task-detail-todos task-full-todos">{renderSteps(bug, save)}</div>
          </div>
        ))}
      </div>
    );
  } else if (layout === "board") {
    body = (
      <div className="bug-board">
        {taskStatuses.map((status) => {
          const column = tasksInStatus(shown, status);
          return (
            <div key={status} className="bug-col" data-status={status} data-drop-over={drag?.over === status ? "" : undefined}>
              <div className="bug-col-head">
                <span className="stage-dot" style={{ background: statusDotColors[status] }} />
                <span>{taskStatusLabels[status]}</span>
                <span className="bug-col-count">{column.length}</span>
              </div>
              <ul className="bug-col-list">
                {column.length === 0 ? (
                  <li className="bug-col-empty">—</li>
                ) : (
                  column.map((bug) => (
                    <BugCard key={bug.id} {...common(bug)} onDragStart={(e) => onPress(e, bug.id)} dragging={drag?.id === bug.id} />
                  ))
                )}
              </ul>
            </div>
          );
        })}
      </div>
    );
  } else {
    body = (
      <div className="bug-table">
        {head}
        {shown.map(rowOf)}
      </div>
    );
  }

  return (
    <div className={`tool-view bugs-view${full.on ? " fullscreen" : ""}`}>
      <div className="tool-scroll">
        <div className="tool-inner wide">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Quality</div>
              <h1 className="tool-title">Bugs</h1>
              <div className="tool-sub">
                {bugs.length === 0
                  ? "Defects filed into a release’s bugfix. Report one here, on a release page, or with Add new → New bug."
                  : `${open} open · ${bugs.length - open} fixed`}
              </div>
            </div>
            <div className="tool-actions">
              {segmentSwitch}
              {mode === "short" && <LayoutSwitch layout={layout} onChange={setLayout} />}
              <ShowToggle
                on={showFixed}
                label="Fixed"
                tips={{ on: "Hide fixed bugs", off: "Show fixed bugs" }}
                onToggle={() => useBugShowFixedStore.getState().toggle()}
              />
              <ModeToggle
                full={mode === "full"}
                fullTip="Switch to full view (to-dos inline)"
                onToggle={() => useBugListViewStore.getState().setMode(mode === "full" ? "short" : "full")}
              />
              <FullScreenButton on={full.on} onToggle={full.toggle} />
              <button type="button" className="btn btn-primary" onClick={() => setDialogOpen(true)}>
                <Icon name="plus" size={14} /> New bug
              </button>
            </div>
          </div>
          {bugs.length > 0 && (
            <div className="bug-filters" role="group">
              {bugFilters.map(({ key, label }) => (
                <button key={key} type="button" className={filter === key ? "on" : ""} aria-pressed={filter === key} onClick={() => setFilter(key)}>
                  {label}
                </button>
              ))}
            </div>
          )}
          {body}
        </div>
      </div>
      {drag && (
        <div className="feature-drag-ghost" style={{ position: "fixed", left: drag.x + 12, top: drag.y + 12, pointerEvents: "none" }}>
          {dragged?.title || "Untitled bug"}
        </div>
      )}
      {dialogOpen && (
        <NewBugDialog
          onClose={() => setDialogOpen(false)}
          onCreated={(id) => {
            onOpenBug?.(id);
          }}
        />
      )}
      {dialogNode}
    </div>
  );
}
