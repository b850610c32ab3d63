// The page of one release: header and meta bar edits, the overview board or rows, checklist,
// designs, bugfix, notes and documents, and the mind map. Deleting is the shell's.
import { useEffect, useMemo, useState, type ComponentType } from "react";
import type { Doc } from "../../../documents";
import type { Feature, Release, ReleaseStatus, Task } from "../../model/records";
import { releaseStatusLabels, releaseStatuses } from "../../model/vocabularies";
import { releaseProgress } from "../../rules/progress";
import { bugfixOfRelease, checklistCounts, openBugCount, releaseDocs, releasesOfProduct, todayDate } from "../../rules/releases";
import { featuresOfProduct, featuresOfRelease, nextFeatureOrder, tasksOfFeature, tasksOfProduct } from "../../rules/tasks";
import { DateField } from "../../dates/DateField";
import { Icon } from "../../../ui/shell/icons";
import { useToastStore } from "../../../ui/stores";
import { BackButton, MissingRecordPage, ModeToggle } from "../features/controls";
import { made, newFeatureTask } from "../features/featureRecords";
import { useFocusStore } from "../features/focus";
import { FullScreenButton, useFullScreen } from "../features/fullScreen";
import { NewFeatureDialog } from "../features/NewFeatureDialog";
import { current, useActiveWorkspace, useAllBugfixes, useAllFeatures, useAllReleases, useAllTasks, usePlanningWrites } from "../features/planningData";
import type { StepsRenderer } from "../features/ports";
import { replaceById, withoutKey } from "../features/tables";
import { useReleaseViewStore } from "../features/viewPrefs";
import { BugfixSection } from "./BugfixSection";
import { ChecklistSection } from "./ChecklistSection";
import { AddFeatureRow, ReleaseFeatureCard, ReleaseFeatureRow } from "./ReleaseBoard";
import { ReleaseDocumentsSection } from "./ReleaseDocumentsSection";
import { ReleaseMindmap } from "./ReleaseMindmap";
import { releaseNotes, ReleaseNotesSection } from "./ReleaseNotesSection";
import { changeCodename, changeStatus, changeVersion, openBugsWord } from "./releaseOps";
import "../features/planningViews.css";

export interface ReleaseDetailProps {
  releaseId: string;
  onBack: () => void;
  onDelete: (release: Release) => void;
  onOpenFeature?: (featureId: string) => void;
  onOpenTask?: (taskId: string) => void;
  onOpenBug?: (taskId: string) => void;
  onOpenDesign?: (packId: string) => void;
  productDocs: readonly Doc[];
  onOpenDoc: (doc: Doc) => void;
  /** The add-design dialog of the design packs; without it the Add design button is disabled. */
  AddDesignDialog?: ComponentType<{ onClose: () => void; initialReleaseId?: string }>;
  /** The workspace's design packs, for the Designs card. */
  designPacks?: readonly ReleaseDesign[];
  /** The steps editor shown when a bug row is expanded; the planning steps editor by default. */
  renderSteps?: StepsRenderer;
}

/** What the Designs card reads of a design pack: the packs are records of the design folder. */
export interface ReleaseDesign {
  id: string;
  name: string;
  number?: string;
  releaseId?: string;
  files?: readonly unknown[];
}

type Tab = "overview" | "bugfix" | "files" | "map";
const TABS: ReadonlyArray<{ tab: Tab; label: string }> = [
  { tab: "overview", label: "Overview" },
  { tab: "bugfix", label: "Bugfix" },
  { tab: "files", label: "Notes & files" },
  { tab: "map", label: "Mindmap" },
];

const NO_PACKS: readonly ReleaseDesign[] = [];

export function ReleaseDetail(props: ReleaseDetailProps) {
  const release = useAllReleases().find((r) => r.id === props.releaseId);
  if (!release) {
    return <MissingRecordPage className="rel-detail" backLabel="Releases" icon="rocket" message="This release no longer exists." onBack={props.onBack} />;
  }
  return <ReleasePage key={release.id} {...props} release={release} />;
}

function ReleasePage(props: ReleaseDetailProps & { release: Release }) {
  const { release, productDocs, onOpenDoc, AddDesignDialog } = props;
  const { productId, product } = useActiveWorkspace();
  const writes = usePlanningWrites();
  const focus = useFocusStore();
  const starred = focus((s) => s.release(productId)) === release.id;
  const mode = useReleaseViewStore((s) => s.mode);
  const allFeatures = useAllFeatures();
  const allTasks = useAllTasks();
  const allBugfixes = useAllBugfixes();
  const packs = props.designPacks ?? NO_PACKS;
  const [tab, setTab] = useState<Tab>("overview");
  const [featureDialog, setFeatureDialog] = useState(false);
  const [designDialog, setDesignDialog] = useState(false);
  const full = useFullScreen(!featureDialog);
  const [version, setVersion] = useState(release.version);
  const [codename, setCodename] = useState(release.name ?? "");
  useEffect(() => setVersion(release.version), [release.version]);
  useEffect(() => setCodename(release.name ?? ""), [release.name]);

  const docRoot = product?.docRoot ?? "";
  const features = useMemo(() => (productId === null ? [] : featuresOfProduct(allFeatures, productId)), [allFeatures, productId]);
  const tasks = useMemo(() => (productId === null ? [] : tasksOfProduct(allTasks, productId)), [allTasks, productId]);
  const releaseFeatures = featuresOfRelease(features, release.id);
  const progress = releaseProgress(release, features, tasks);
  const bugfix = bugfixOfRelease(allBugfixes, release.id);
  const openBugs = bugfix ? openBugCount(allTasks, bugfix.id) : 0;
  const designs = packs.filter((p) => p.releaseId === release.id);
  const fileCount = releaseDocs(release).length + releaseNotes(productDocs, docRoot, release.id).linked.length;
  const checklist = checklistCounts(release);

  const updateRelease = (next: Release) => writes.releases(replaceById(current.releases(), next));
  const toast = useToastStore.getState;

  const setStatus = (status: ReleaseStatus) => {
    const outcome = changeStatus(release, bugfix, status, openBugs, todayDate());
    if (outcome.kind === "refused") return toast().error(outcome.message);
    updateRelease(outcome.release);
    if (outcome.bugfix) writes.bugfixes(replaceById(current.bugfixes(), outcome.bugfix));
  };
  const commitVersion = () => {
    const outcome = changeVersion(release, releasesOfProduct(current.releases(), release.productId), version);
    setVersion(release.version);
    if (outcome.kind === "refused") toast().error(outcome.message);
    if (outcome.kind !== "changed") return;
    updateRelease(outcome.release);
    setVersion(outcome.release.version);
    toast().show(`Version changed to ${outcome.release.version}`);
  };
  const commitCodename = () => {
    const next = changeCodename(release, codename);
    if (next) updateRelease(next);
    else setCodename(release.name ?? "");
  };
  const setDate = (key: "startDate" | "date", value: string | undefined) =>
    updateRelease(value ? { ...release, [key]: value } : withoutKey(release, key));

  const addFeature = (title: string) => {
    if (productId === null) return;
    const all = current.features();
    const make = made();
    const feature: Feature = {
      id: make.id,
      productId,
      title,
      stage: "idea",
      priority: "med",
      releaseId: release.id,
      createdAt: make.now,
      order: nextFeatureOrder(featuresOfProduct(all, productId)),
    };
    writes.features([...all, feature]);
  };
  const addTask = (featureId: string, title: string) => {
    if (productId === null) return;
    const all = current.tasks();
    writes.tasks([...all, newFeatureTask(productId, featureId, title, tasksOfProduct(all, productId), made())]);
  };
  const unlinkFeature = (feature: Feature) => writes.features(replaceById(current.features(), withoutKey(feature, "releaseId")));
  const openTask = props.onOpenTask ? (task: Task) => props.onOpenTask!(task.id) : undefined;

  const overview = (
    <div className="rel-overview-grid">
      <div className="rel-detail-card">
        <div className="rel-card-head">
          <h3>
            Features {progress.featureCount > 0 && <span className="rel-card-count">{progress.featureCount}</span>}
          </h3>
          {mode === "classic" && (
            <button type="button" className="btn btn-ghost" onClick={() => setFeatureDialog(true)}>
              <Icon name="plus" size={14} /> Add feature
            </button>
          )}
        </div>
        {mode === "board" && <AddFeatureRow onAdd={addFeature} />}
        {releaseFeatures.length === 0 ? (
          <p className="tool-empty-line">
            {mode === "board" ? "No features on this release yet. Add one above." : "No features on this release yet. Use “Add feature” to create one here."}
          </p>
        ) : mode === "board" ? (
          releaseFeatures.map((f) => (
            <ReleaseFeatureCard
              key={f.id}
              feature={f}
              tasks={tasksOfFeature(tasks, f.id)}
              onOpenTask={openTask}
              onOpenFeature={props.onOpenFeature}
              onAddTask={(title) => addTask(f.id, title)}
              onRemove={() => unlinkFeature(f)}
            />
          ))
        ) : (
          releaseFeatures.map((f) => (
            <ReleaseFeatureRow
              key={f.id}
              feature={f}
              tasks={tasks}
              onOpen={props.onOpenFeature ? () => props.onOpenFeature!(f.id) : undefined}
              onRemove={() => unlinkFeature(f)}
            />
          ))
        )}
      </div>
      <div className="rel-side">
        <div className="rel-detail-card">
          <div className="rel-card-head">
            <h3>Checklist</h3>
            {checklist.total > 0 && <span className="rel-card-count">{`${checklist.done}/${checklist.total}`}</span>}
          </div>
          <ChecklistSection release={release} onChange={updateRelease} />
        </div>
        <div className="rel-detail-card">
          <div className="rel-card-head">
            <h3>Designs</h3>
            <button type="button" className="btn btn-ghost" data-tip="Add a design to this release" disabled={!AddDesignDialog} onClick={() => setDesignDialog(true)}>
              <Icon name="plus" size={14} /> Add design
            </button>
          </div>
          {designs.length === 0 ? (
            <p className="tool-empty-line">No designs on this release yet.</p>
          ) : (
            designs.map((pack) => {
              const n = Array.isArray(pack.files) ? pack.files.length : 0;
              return (
                <button
                  key={pack.id}
                  type="button"
                  className="rel-design-row"
                  data-tip="Open design"
                  disabled={!props.onOpenDesign}
                  onClick={() => props.onOpenDesign?.(pack.id)}
                >
                  <Icon name="monitor" size={13} /> <span>{pack.name}</span>
                  {pack.number && <span className="rel-design-tag">{pack.number}</span>}
                  <span className="rel-design-files">{`${n} ${n === 1 ? "file" : "files"}`}</span>
                </button>
              );
            })
          )}
        </div>
      </div>
    </div>
  );

  return (
    <div className={`tool-view rel-detail${full.on ? " fullscreen" : ""}`}>
      <div className="tool-scroll">
        <div className={`tool-inner wide${tab === "map" ? " rel-map-fill" : ""}`}>
          <div className="rel-detail-bar">
            <BackButton label="Releases" onBack={props.onBack} />
            <div className="spacer" />
            <button
              type="button"
              className={`btn btn-ghost${starred ? " is-starred" : ""}`}
              aria-pressed={starred}
              data-tip={starred ? "Focused release — click to clear" : "Star this release"}
              onClick={() => focus.getState().setRelease(productId, release.id, { auto: starred })}
            >
              <Icon name="star" size={14} style={starred ? { fill: "currentColor" } : undefined} /> {starred ? "Starred" : "Star"}
            </button>
            <button
              type="button"
              className="btn btn-ghost"
              data-tip={release.archived ? "Restore from archive" : "Archive this release"}
              onClick={() => updateRelease(release.archived ? withoutKey(release, "archived") : { ...release, archived: true })}
            >
              <Icon name="box" size={14} /> {release.archived ? "Unarchive" : "Archive"}
            </button>
            <button type="button" className="btn btn-outline rel-detail-delete" data-tip="Delete this release" onClick={() => props.onDelete(release)}>
              <Icon name="trash" size={14} /> Delete
            </button>
          </div>
          <div className="rel-detail-head2">
            <input className="rel-version-input" aria-label="Version" value={version} onChange={(e) => setVersion(e.target.value)} onBlur={commitVersion} />
            <span className={`rel-status-pill status-${release.status}`}>{releaseStatusLabels[release.status]}</span>
            <div className="progress-bar">
              <div style={{ width: `${progress.percent}%`, background: "var(--sage-500)" }} />
            </div>
            <span className="rel-percent">{progress.percent}%</span>
          </div>
          <div className="rel-meta-bar">
            <label className="rel-meta">
              <span>Status</span>
              <select className="input-select" value={release.status} onChange={(e) => setStatus(e.target.value as ReleaseStatus)}>
                {releaseStatuses.map((s) => (
                  <option key={s} value={s} disabled={s === "published" && openBugs > 0}>
                    {releaseStatusLabels[s]}
                  </option>
                ))}
              </select>
            </label>
            <label className="rel-meta">
              <span>Name</span>
              <input className="input-text" placeholder="Add a codename…" value={codename} onChange={(e) => setCodename(e.target.value)} onBlur={commitCodename} />
            </label>
            <div className="rel-meta">
              <span>Start</span>
              <DateField value={release.startDate} placeholder="Start date" ariaLabel="Start date" onChange={(v) => setDate("startDate", v)} />
            </div>
            <div className="rel-meta">
              <span>Target</span>
              <DateField value={release.date} placeholder="Target date" ariaLabel="Target date" onChange={(v) => setDate("date", v)} />
            </div>
            <span className="rel-meta-count">{`${progress.featureCount} features`}</span>
            <span className="rel-meta-count">{`${progress.taskCount} tasks`}</span>
            {openBugs > 0 && (
              <span className="rel-publish-hint">
                <Icon name="alert-triangle" size={13} /> {`${openBugsWord(openBugs)} to resolve before publishing`}
              </span>
            )}
          </div>
          <div className="rel-tabs-row">
            <div className="seg" role="tablist">
              {TABS.map(({ tab: t, label }) => {
                const badge = t === "bugfix" ? openBugs : t === "files" ? fileCount : 0;
                return (
                  <button key={t} type="button" role="tab" aria-selected={tab === t} className={tab === t ? "on" : ""} onClick={() => setTab(t)}>
                    {label}
                    {badge > 0 && <span className="tab-badge">{badge}</span>}
                  </button>
                );
              })}
            </div>
            {tab === "overview" && (
              <ModeToggle
                full={mode === "board"}
                fullTip="Switch to full view"
                onToggle={() => useReleaseViewStore.getState().setMode(mode === "board" ? "classic" : "board")}
              />
            )}
            <FullScreenButton on={full.on} onToggle={full.toggle} />
          </div>
          {tab === "overview" && overview}
          {tab === "bugfix" && <BugfixSection release={release} bugfix={bugfix} onOpenTask={props.onOpenBug} renderSteps={props.renderSteps} />}
          {tab === "files" && (
            <div className="rel-files-grid">
              <ReleaseNotesSection release={release} productDocs={productDocs} docRoot={docRoot} onOpenDoc={onOpenDoc} />
              <ReleaseDocumentsSection release={release} productDocs={productDocs} docRoot={docRoot} onUpdateRelease={updateRelease} onOpenDoc={onOpenDoc} />
            </div>
          )}
          {tab === "map" && (
            <ReleaseMindmap release={release} features={features} tasks={tasks} onOpenFeature={props.onOpenFeature} onOpenTask={props.onOpenTask} />
          )}
        </div>
      </div>
      {featureDialog && <NewFeatureDialog initialReleaseId={release.id} onClose={() => setFeatureDialog(false)} />}
      {designDialog && AddDesignDialog && <AddDesignDialog initialReleaseId={release.id} onClose={() => setDesignDialog(false)} />}
    </div>
  );
}
