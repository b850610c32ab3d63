// The page of one task or bug: its fields, steps and their prompts, notes, documents and files.
import { useCallback, useEffect, useState } from "react";
import type { Doc } from "../../../documents";
import type { Priority, Task, TaskStatus } from "../../model/records";
import { featuresOfProduct, indexById, isBug, stepProgress, taskRelease } from "../../rules/tasks";
import { DateField } from "../../dates/DateField";
import { Icon } from "../../../ui/shell/icons";
import { useDialogs } from "../../../ui/shell/useDialogs";
import { useWorkspaceStore } from "../../../ui/stores";
import { statusDotColors } from "../prefs/display";
import { PriorityDot } from "../prefs/PriorityDot";
import { StepsEditor } from "../prefs/StepsEditor";
import { useActiveProduct, useAllBugfixes, useAllFeatures, useAllReleases, useAllTasks } from "../prefs/usePlanning";
import { useTaskView } from "../prefs/viewPrefs";
import { FullScreenButton, useLeaveFullScreen } from "./FullScreenButton";
import { LinkDocumentsDialog, TaskNotesDialog } from "./TaskDialogs";
import { TaskFiles } from "./TaskFiles";
import { linkableDocs, pageDate, releaseText, stepPercent, chooseFeature, withOptional } from "./taskPage";
import { PromptsCard, StepPromptButton, useStepPrompts, type TaskPromptPorts } from "./TaskPrompts";
import { useTaskWrites } from "./useTaskWrites";
import "../roadmap/roadmap.css";
import "./tasks.css";
import { taskStatusOptions, priorityOptions } from "../prefs/options";
import { useTasksStore } from "../../stores";

type Tab = "overview" | "notes" | "files";

export interface TaskDetailProps {
  taskId: string;
  docs: readonly Doc[];
  onBack(): void;
  backLabel?: string;
  onDelete(task: Task): void;
  onOpenDoc(doc: Doc): void;
  onOpenDocPath(relpath: string): void;
  onOpenPromptCard(cardId: string): void;
  prompts: TaskPromptPorts;
}

function TitleField({ task, onSave }: { task: Task; onSave(title: string): void }) {
  const [text, setText] = useState(task.title);
  useEffect(() => setText(task.title), [task.id, task.title]);
  return (
    <input
      className="input task-page-title"
      aria-label="Title"
      placeholder="Task title"
      value={text}
      onChange={(e) => setText(e.target.value)}
      onBlur={() => {
        const trimmed = text.trim();
        // A task never loses its title: a blank or unchanged text shows the stored one again.
        if (trimmed && trimmed !== task.title) onSave(trimmed);
        else setText(task.title);
      }}
    />
  );
}

export function TaskDetail(props: TaskDetailProps) {
  const backLabel = props.backLabel ?? "Tasks";
  const tasks = useAllTasks();
  const features = useAllFeatures();
  const releases = useAllReleases();
  const bugfixes = useAllBugfixes();
  const { productId } = useActiveProduct();
  const workspace = useWorkspaceStore((state) => state.workspace);
  const view = useTaskView();
  const writes = useTaskWrites();
  const { confirm, dialogNode } = useDialogs();
  const [tab, setTab] = useState<Tab>("overview");
  const [fullScreen, setFullScreen] = useState(false);
  const [notesOpen, setNotesOpen] = useState(false);
  const [linkOpen, setLinkOpen] = useState(false);
  const leave = useCallback(() => setFullScreen(false), []);
  useLeaveFullScreen(fullScreen, notesOpen || linkOpen, leave);

  const task = tasks.find((t) => t.id === props.taskId);
  const current = () => useTasksStore.getState().items.find((t) => t.id === props.taskId);
  const save = (next: Task) => writes.update(next);
  const prompts = useStepPrompts({
    ports: props.prompts,
    task,
    current,
    workspace,
    saveTask: save,
    confirm,
    onOpenPromptCard: props.onOpenPromptCard,
  });

  const back = (
    <button type="button" className="btn btn-ghost" onClick={props.onBack}>
      <Icon name="chevron-down" size={14} style={{ transform: "rotate(90deg)" }} /> {backLabel}
    </button>
  );
  if (!task) {
    return (
      <div className="tool-view task-page">
        <div className="tool-scroll">
          <div className="tool-inner">
            {back}
            <div className="tool-empty">
              <Icon name="square-check" size={28} />
              <p>{backLabel === "Bugs" ? "This bug no longer exists." : "This task no longer exists."}</p>
            </div>
          </div>
        </div>
      </div>
    );
  }

  const productFeatures = productId ? featuresOfProduct(features, productId) : [];
  const productReleases = releases.filter((r) => r.productId === productId);
  const releaseId = taskRelease(task, indexById(productFeatures), indexById(bugfixes));
  const release = releaseId ? productReleases.find((r) => r.id === releaseId) : undefined;
  const bug = isBug(task);
  const progress = stepProgress(task);
  const percent = stepPercent(task);
  const filesCount = (task.docRefs ?? []).length + (task.attachments ?? []).length;
  const full = view.mode === "full";

  const head = (
    <>
      <div className="task-page-bar">
        {back}
        <span className="spacer" />
        <button type="button" className="btn btn-ghost" data-tip="Delete this task" onClick={() => props.onDelete(task)}>
          <Icon name="trash" size={14} /> Delete
        </button>
      </div>
      <div className="task-page-head">
        <TitleField task={task} onSave={(title) => save({ ...task, title })} />
        <select
          className="input input-select task-status-select"
          aria-label="Status"
          value={task.status}
          // Only the colour underneath: the shorthand would also drop the select's own arrow,
          // and text in the status's pale ink read as a disabled control.
          style={{
            borderColor: statusDotColors[task.status],
            backgroundColor: `color-mix(in srgb, ${statusDotColors[task.status] ?? "transparent"} 16%, var(--card))`,
          }}
          onChange={(e) => save({ ...task, status: e.target.value as TaskStatus })}
        >
          {taskStatusOptions}
        </select>
        {percent !== null && (
          <span className="release-progress" aria-label="Step progress">
            <span className="release-bar">
              <span style={{ width: `${percent}%` }} />
            </span>
            {percent}%
          </span>
        )}
      </div>
      <div className="task-meta">
        {bug ? (
          <div data-tip="Filed into this release's bugfix">
            <span className="dialog-label">Bug in</span> {release ? releaseText(release) : "Release"}
          </div>
        ) : (
          <>
            <label>
              <span className="dialog-label">Feature</span>
              <select className="input input-select" aria-label="Feature" value={task.featureId ?? ""} onChange={(e) => save(chooseFeature(task, e.target.value))}>
                <option value="">No feature</option>
                {productFeatures.map((f) => (
                  <option key={f.id} value={f.id}>
                    {f.title}
                  </option>
                ))}
              </select>
            </label>
            {task.featureId ? (
              <div data-tip="Set by the feature">
                <span className="dialog-label">Release</span> {release ? releaseText(release) : "No release"}
              </div>
            ) : (
              <label>
                <span className="dialog-label">Release</span>
                <select
                  className="input input-select"
                  aria-label="Release"
                  value={task.releaseId ?? ""}
                  onChange={(e) => save(withOptional(task, "releaseId", e.target.value))}
                >
                  <option value="">No release</option>
                  {productReleases.map((r) => (
                    <option key={r.id} value={r.id}>
                      {releaseText(r)}
                    </option>
                  ))}
                </select>
              </label>
            )}
          </>
        )}
        <label>
          <span className="dialog-label">Priority</span>
          <PriorityDot priority={task.priority} />
          <select className="input input-select" aria-label="Priority" value={task.priority} onChange={(e) => save({ ...task, priority: e.target.value as Priority })}>
            {priorityOptions}
          </select>
        </label>
        <div>
          <span className="dialog-label">Due date</span>
          <DateField value={task.due} onChange={(due) => save(withOptional(task, "due", due))} placeholder="No due date" ariaLabel="Due date" />
        </div>
        <div className="muted">Created {pageDate(task.createdAt)}</div>
      </div>
    </>
  );

  const steps = (
    <section className="task-card-box">
      <h3>
        To-dos{" "}
        <span className="muted">
          {progress.done}/{progress.total}
        </span>
      </h3>
      <StepsEditor
        task={task}
        onChange={save}
        renderTodoAction={(step) => <StepPromptButton on={prompts.cardOf(step) !== undefined} onClick={() => void prompts.openOrAdd(step)} />}
      />
    </section>
  );

  return (
    <div className={`tool-view task-page${fullScreen ? " fullscreen" : ""}`}>
      <div className="tool-scroll">
        <div className="tool-inner">
          {!fullScreen && head}
          <div className="task-tabs" role="tablist">
            {(["overview", "notes", "files"] as const).map((t) => (
              <button key={t} type="button" role="tab" aria-selected={tab === t} className={`btn btn-ghost${tab === t ? " on" : ""}`} onClick={() => setTab(t)}>
                {t === "overview" ? "Overview" : t === "notes" ? "Notes" : "Files"}
                {t === "files" && filesCount > 0 && <span className="muted"> {filesCount}</span>}
              </button>
            ))}
            <span className="spacer" />
            {tab === "overview" && (
              <button
                type="button"
                className="btn btn-outline"
                data-tip={full ? "Switch to short view" : "Switch to full view"}
                onClick={() => view.setMode(full ? "short" : "full")}
              >
                {full ? "Short view" : "Full view"}
              </button>
            )}
            <FullScreenButton on={fullScreen} onToggle={() => setFullScreen(!fullScreen)} />
          </div>
          {tab === "overview" && (
            <div className={`task-page-cols${full ? "" : " is-short"}`}>
              <div>{steps}</div>
              {full && (
                <div>
                  <PromptsCard task={task} ports={props.prompts} prompts={prompts} onOpenPromptCard={props.onOpenPromptCard} onOpenDocPath={props.onOpenDocPath} />
                </div>
              )}
            </div>
          )}
          {tab === "notes" && (
            <section className="task-card-box">
              <h3>
                Notes <span className="spacer" />
                <button type="button" className="btn btn-outline" onClick={() => setNotesOpen(true)}>
                  <Icon name={task.notes ? "pencil" : "plus"} size={13} /> {task.notes ? "Edit notes" : "Add notes"}
                </button>
              </h3>
              {task.notes ? <div className="task-notes">{task.notes}</div> : <p className="muted">No notes yet. Add context with the button above.</p>}
            </section>
          )}
          {tab === "files" && (
            <TaskFiles
              task={task}
              docs={props.docs}
              workspacePath={workspace?.path ?? null}
              saveTask={save}
              current={current}
              onOpenDoc={props.onOpenDoc}
              onOpenLinkDialog={() => setLinkOpen(true)}
            />
          )}
        </div>
      </div>
      {notesOpen && (
        <TaskNotesDialog initial={task.notes ?? ""} onClose={() => setNotesOpen(false)} onSave={(text) => save(withOptional(task, "notes", text))} />
      )}
      {linkOpen && (
        <LinkDocumentsDialog
          linkable={linkableDocs(props.docs, task)}
          onClose={() => setLinkOpen(false)}
          onLink={(relpath) => {
            const latest = current() ?? task;
            const refs = latest.docRefs ?? [];
            if (!refs.includes(relpath)) save({ ...latest, docRefs: [...refs, relpath] });
          }}
        />
      )}
      {dialogNode}
    </div>
  );
}
