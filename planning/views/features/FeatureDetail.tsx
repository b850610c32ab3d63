// The page of one feature: title, stage and priority, focus star, release, target date,
// progress and its tasks. Deleting is the shell's, which confirms and unlinks the tasks.
import { useMemo, useState } from "react";
import type { Feature, FeatureStage, Priority, Task } from "../../model/records";
import { featureStageLabels, featureStages, priorities, priorityLabels } from "../../model/vocabularies";
import { releasesOfProduct } from "../../rules/releases";
import { tasksOfFeature } from "../../rules/tasks";
import { DateField } from "../../dates/DateField";
import { Icon } from "../../../ui/shell/icons";
import { AddInputRow, BackButton, MissingRecordPage, ModeToggle } from "./controls";
import { useTitleField } from "./FeatureBoard";
import { made, newFeatureTask } from "./featureRecords";
import { toggleFeatureFocus, useFocusStore } from "./focus";
import { FullScreenButton, useFullScreen } from "./fullScreen";
import { current, useActiveWorkspace, useAllFeatures, useAllReleases, useAllTasks, usePlanningWrites } from "./planningData";
import { nextPriority, priorityDotColors } from "../prefs/display";
import { featureStageColors, releaseOptionLabel, replaceById, withoutKey } from "./tables";
import { FeatureTaskRow, useAddInput } from "./TaskLines";
import { useFeatureViewStore } from "./viewPrefs";
import "./planningViews.css";

export interface FeatureDetailProps {
  featureId: string;
  onBack: () => void;
  onDelete: (feature: Feature) => void;
  onOpenRelease?: (releaseId: string) => void;
  onOpenTask?: (taskId: string) => void;
}

/** Mar 5, 2025, whatever the user's locale. */
export function formatLongDate(ms: number): string {
  return new Date(ms).toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });
}

export function donePercent(done: number, total: number): number {
  return total === 0 ? 0 : Math.round((done / total) * 100);
}

export function FeatureDetail(props: FeatureDetailProps) {
  const feature = useAllFeatures().find((f) => f.id === props.featureId);
  if (!feature) {
    return <MissingRecordPage className="feat-detail" backLabel="Features" icon="columns" message="This feature no longer exists." onBack={props.onBack} />;
  }
  return <FeaturePage key={feature.id} {...props} feature={feature} />;
}

function FeaturePage({ feature, onBack, onDelete, onOpenRelease, onOpenTask }: FeatureDetailProps & { feature: Feature }) {
  const { productId } = useActiveWorkspace();
  const writes = usePlanningWrites();
  const focus = useFocusStore();
  const focusedId = focus((s) => s.feature(productId));
  const mode = useFeatureViewStore((s) => s.mode);
  const allReleases = useAllReleases();
  const allTasks = useAllTasks();
  const [tab, setTab] = useState<"overview" | "settings">("overview");
  const full = useFullScreen(true);

  const productReleases = useMemo(() => (productId === null ? [] : releasesOfProduct(allReleases, productId)), [allReleases, productId]);
  const release = feature.releaseId ? productReleases.find((r) => r.id === feature.releaseId) : undefined;
  const tasks = tasksOfFeature(allTasks, feature.id);
  const done = tasks.filter((t) => t.status === "done").length;
  const percent = donePercent(done, tasks.length);
  const focused = focusedId === feature.id;

  const save = (f: Feature) => writes.features(replaceById(current.features(), f));
  const saveTask = (t: Task) => writes.tasks(replaceById(current.tasks(), t));
  const title = useTitleField(feature.title, (t) => save({ ...feature, title: t }));
  const addTask = useAddInput((text) => {
    if (productId === null) return;
    const all = current.tasks();
    writes.tasks([...all, newFeatureTask(productId, feature.id, text, tasksOfFeature(all, feature.id), made())]);
  });
  const stageColor = featureStageColors[feature.stage];

  return (
    <div className={`tool-view feat-detail${full.on ? " fullscreen" : ""}`}>
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="rel-detail-bar">
            <BackButton label="Features" onBack={onBack} />
            <div className="spacer" />
            <button
              type="button"
              className={`btn btn-ghost${focused ? " is-starred" : ""}`}
              aria-pressed={focused}
              disabled={!release}
              data-tip={!release ? "Link a release to star this feature" : focused ? "Focused feature — click to clear" : "Star this feature"}
              onClick={() => toggleFeatureFocus(focus.getState(), productId, feature)}
            >
              <Icon name="star" size={14} style={focused ? { fill: "currentColor" } : undefined} /> {focused ? "Starred" : "Star"}
            </button>
            <button type="button" className="btn btn-outline rel-detail-delete" data-tip="Delete this feature" onClick={() => onDelete(feature)}>
              <Icon name="trash" size={14} /> Delete
            </button>
          </div>
          <div className="feat-detail-head">
            <input className="feat-detail-name" placeholder="Feature title" aria-label="Title" {...title} />
            <select
              aria-label="Stage"
              className="stage-pill"
              style={{ background: `color-mix(in srgb, ${stageColor} 16%, transparent)`, color: stageColor }}
              value={feature.stage}
              onChange={(e) => save({ ...feature, stage: e.target.value as FeatureStage })}
            >
              {featureStages.map((s) => (
                <option key={s} value={s}>
                  {featureStageLabels[s]}
                </option>
              ))}
            </select>
            <span className="prio-pill-edit">
              <button
                type="button"
                className="task-prio"
                data-tip="Cycle priority"
                aria-label={`Priority: ${priorityLabels[feature.priority]}. Click to change.`}
                onClick={() => save({ ...feature, priority: nextPriority(feature.priority) })}
              >
                <span className="prio-dot" style={{ background: priorityDotColors[feature.priority] }} />
              </button>
              <select aria-label="Priority" value={feature.priority} onChange={(e) => save({ ...feature, priority: e.target.value as Priority })}>
                {priorities.map((p) => (
                  <option key={p} value={p}>
                    {priorityLabels[p]}
                  </option>
                ))}
              </select>
            </span>
          </div>
          <div className="rel-tabs-row">
            <div className="seg" role="tablist">
              {(["overview", "settings"] as const).map((t) => (
                <button key={t} type="button" role="tab" aria-selected={tab === t} className={tab === t ? "on" : ""} onClick={() => setTab(t)}>
                  {t === "overview" ? "Overview" : "Settings"}
                </button>
              ))}
            </div>
            {tab === "overview" && (
              <ModeToggle
                full={mode === "full"}
                fullTip="Switch to full view"
                onToggle={() => useFeatureViewStore.getState().setMode(mode === "full" ? "short" : "full")}
              />
            )}
            <FullScreenButton on={full.on} onToggle={full.toggle} />
          </div>
          {tab === "overview" ? (
            <div className="feat-overview">
              {release ? (
                <button
                  type="button"
                  className="feat-rel-card"
                  data-tip="Open release"
                  disabled={!onOpenRelease}
                  onClick={() => onOpenRelease?.(release.id)}
                >
                  <b>v{release.version}</b> <span>{release.name?.trim() || "Untitled release"}</span>
                  <Icon name="chevron-down" size={14} style={{ transform: "rotate(-90deg)" }} />
                </button>
              ) : (
                <div className="feat-rel-card is-empty">
                  <b>—</b> <span>No release — link one in Settings</span>
                </div>
              )}
              <div className="feat-progress-card">
                <span>Progress</span>
                <div className="progress-bar">
                  <div style={{ width: `${percent}%`, background: "var(--sage-500)" }} />
                </div>
                <span>{percent}%</span>
              </div>
              {mode === "full" && (
                <section className="feat-tasks">
                  <h3>
                    Tasks <span>{`${done}/${tasks.length}`}</span>
                  </h3>
                  <AddInputRow className="quick-add feat-task-add" placeholder="Add a task to this feature…" buttonLabel="Add task" input={addTask} />
                  {tasks.length === 0 ? (
                    <p className="tool-empty-line">No tasks yet. Add the first one above.</p>
                  ) : (
                    tasks.map((t) => (
                      <FeatureTaskRow
                        key={t.id}
                        task={t}
                        onChange={saveTask}
                        onRemove={() => writes.tasks(current.tasks().filter((x) => x.id !== t.id))}
                        onOpen={onOpenTask ? () => onOpenTask(t.id) : undefined}
                      />
                    ))
                  )}
                </section>
              )}
            </div>
          ) : (
            <div className="rel-detail-card feat-settings">
              <h3>Settings</h3>
              <label className="feat-setting">
                <Icon name="rocket" size={14} /> Release
                <select
                  aria-label="Release"
                  value={release ? release.id : ""}
                  onChange={(e) => save(e.target.value ? { ...feature, releaseId: e.target.value } : withoutKey(feature, "releaseId"))}
                >
                  <option value="">No release</option>
                  {productReleases.map((r) => (
                    <option key={r.id} value={r.id}>
                      {releaseOptionLabel(r)}
                    </option>
                  ))}
                </select>
              </label>
              <div className="feat-setting">
                <Icon name="calendar" size={14} /> Target date
                <DateField
                  value={feature.due}
                  placeholder="No target date"
                  ariaLabel="Target date"
                  onChange={(due) => save(due ? { ...feature, due } : withoutKey(feature, "due"))}
                />
              </div>
              <div className="feat-setting">
                <Icon name="history" size={14} /> Created <span>{formatLongDate(feature.createdAt)}</span>
              </div>
            </div>
          )}
        </div>
      </div>
    </div>
  );
}
