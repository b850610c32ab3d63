// The Features tool: the active product's features as a stage board, a table, or a tree with
// each feature's tasks under it.
import { useEffect, useMemo, useRef, useState } from "react";
import type { Feature, FeatureStage, Task } from "../../model/records";
import { featureStages } from "../../model/vocabularies";
import { releasesOfProduct } from "../../rules/releases";
import { featuresOfProduct, indexById, moveFeatureOnBoard, nextFeatureOrder, tasksOfFeature } from "../../rules/tasks";
import { byOrder } from "../../rules/order";
import { Icon } from "../../../ui/shell/icons";
import { NoProductView } from "../../../ui/frame/nav";
import { usePendingCreateStore } from "../../../ui/stores";
import { useBoardDrag } from "../../../ui/shell/boardDrag";
import { LayoutSwitch, ModeToggle, ShowToggle } from "./controls";
import { FeatureBoard, FeatureCard } from "./FeatureBoard";
import { made, newFeatureTask } from "./featureRecords";
import { FeatureRow } from "./FeatureRow";
import { toggleFeatureFocus, useFocusStore } from "./focus";
import { NewFeatureDialog } from "./NewFeatureDialog";
import { current, useActiveWorkspace, useAllFeatures, useAllReleases, useAllTasks, usePlanningWrites } from "./planningData";
import { replaceById } from "./tables";
import { TreeTaskAdd, TreeTaskRow } from "./TaskLines";
import { useFeatureListViewStore, useFeatureShowCompletedStore } from "./viewPrefs";
import { FullScreenButton, useFullScreen } from "./fullScreen";
import "./planningViews.css";
import { useFeaturesStore } from "../../stores";

export interface FeaturesViewProps {
  onOpenFeature?: (featureId: string) => void;
  onOpenTask?: (taskId: string) => void;
}

/** Stage position, then `order`; ties keep collection order. */
export function tableOrder(features: readonly Feature[]): Feature[] {
  const rank = (stage: FeatureStage) => featureStages.indexOf(stage);
  return byOrder(features).sort((a, b) => rank(a.stage) - rank(b.stage));
}

export function FeaturesView(props: FeaturesViewProps) {
  const { productId } = useActiveWorkspace();
  if (productId === null) return <NoProductView eyebrow="Build" title="Features" />;
  return <FeaturesOfProduct {...props} productId={productId} />;
}

function FeaturesOfProduct({ productId, onOpenFeature, onOpenTask }: FeaturesViewProps & { productId: string }) {
  const writes = usePlanningWrites();
  const focus = useFocusStore();
  const focusedId = focus((s) => s.feature(productId));
  const mode = useFeatureListViewStore((s) => s.mode);
  const showCompleted = useFeatureShowCompletedStore((s) => s.on);
  const pending = usePendingCreateStore((s) => s.pending);
  const loaded = useFeaturesStore((s) => s.loaded);
  const all = useAllFeatures();
  const tasks = useAllTasks();
  const releases = useAllReleases();
  const [layout, setLayout] = useState<"board" | "table">("table");
  const [text, setText] = useState("");
  const [dialogOpen, setDialogOpen] = useState(false);
  const full = useFullScreen(!dialogOpen);
  const input = useRef<HTMLInputElement>(null);

  const features = useMemo(() => featuresOfProduct(all, productId), [all, productId]);
  const releaseById = useMemo(() => indexById(releasesOfProduct(releases, productId)), [releases, productId]);

  useEffect(() => input.current?.focus(), []);
  useEffect(() => {
    if (usePendingCreateStore.getState().take("feature")) setDialogOpen(true);
  }, [pending]);

  const saveFeature = (f: Feature) => writes.features(replaceById(current.features(), f));
  const removeFeature = (f: Feature) => writes.features(current.features().filter((x) => x.id !== f.id));
  const saveTask = (t: Task) => writes.tasks(replaceById(current.tasks(), t));
  const removeTask = (t: Task) => writes.tasks(current.tasks().filter((x) => x.id !== t.id));
  const toggleFocus = (f: Feature) => toggleFeatureFocus(focus.getState(), productId, f);

  const { drag, onPress } = useBoardDrag({
    columnAttribute: "data-stage",
    ignore: "input, button",
    onDrop: (id, stage, beforeId) => {
      const mine = featuresOfProduct(current.features(), productId);
      const moved = indexById(moveFeatureOnBoard(mine, id, stage as FeatureStage, beforeId));
      writes.features(current.features().map((f) => moved.get(f.id) ?? f));
    },
  });

  const quickAdd = () => {
    const title = text.trim();
    if (title === "") return;
    const releaseId = focus.getState().release(productId);
    const make = made();
    const feature: Feature = {
      id: make.id,
      productId,
      ...(releaseId ? { releaseId } : {}),
      title,
      stage: "idea",
      priority: "med",
      createdAt: make.now,
      order: nextFeatureOrder(features),
    };
    writes.features([...current.features(), feature]);
    setText("");
  };

  const addTask = (feature: Feature, title: string) => {
    const all = current.tasks();
    writes.tasks([...all, newFeatureTask(productId, feature.id, title, tasksOfFeature(all, feature.id), made())]);
  };

  const common = (f: Feature) => {
    const release = f.releaseId ? releaseById.get(f.releaseId) : undefined;
    return {
      feature: f,
      release,
      taskCount: tasksOfFeature(tasks, f.id).length,
      isFocus: focusedId === f.id,
      onToggleFocus: () => toggleFocus(f),
      onOpen: onOpenFeature ? () => onOpenFeature(f.id) : undefined,
      onRemove: () => removeFeature(f),
    };
  };

  const tree = mode === "full";
  const rows = tableOrder(features).filter((f) => showCompleted || f.stage !== "shipped");

  return (
    <div className={`tool-view features-view${full.on ? " fullscreen" : ""}`}>
      <div className="tool-scroll">
        <div className="tool-inner wide">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Build</div>
              <h1 className="tool-title">Features</h1>
              <div className="tool-sub">Track product features from idea to shipped, optionally tied to a release.</div>
            </div>
            <div className="tool-actions">
              {!tree && <LayoutSwitch layout={layout} onChange={setLayout} />}
              <ShowToggle
                on={showCompleted}
                label="Completed"
                tips={{ on: "Hide completed features & tasks", off: "Show completed features & tasks" }}
                onToggle={() => useFeatureShowCompletedStore.getState().toggle()}
              />
              <ModeToggle
                full={tree}
                fullTip="Switch to full view (tasks inline)"
                onToggle={() => useFeatureListViewStore.getState().setMode(tree ? "short" : "full")}
              />
              <FullScreenButton on={full.on} onToggle={full.toggle} />
            </div>
          </div>
          <div className="quick-add">
            <input
              ref={input}
              className="input-text"
              placeholder="Add a feature…"
              value={text}
              onChange={(e) => setText(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") {
                  e.preventDefault();
                  quickAdd();
                }
              }}
            />
            <button type="button" className="btn btn-primary" onClick={() => (text.trim() === "" ? setDialogOpen(true) : quickAdd())}>
              <Icon name="plus" size={14} /> Add feature
            </button>
          </div>
          {!tree && layout === "board" ? (
            <FeatureBoard
              features={features}
              showShipped={showCompleted}
              drag={drag}
              card={(f, dragging) => (
                <FeatureCard
                  key={f.id}
                  {...common(f)}
                  onChange={saveFeature}
                  onDragStart={(e) => onPress(e, f.id)}
                  dragging={dragging}
                />
              )}
            />
          ) : (
            <div className={`feature-table${tree ? " is-tree" : ""}`}>
              <div className="feature-table-head">
                <span />
                <span />
                <span>Feature</span>
                <span>Stage</span>
                <span>Priority</span>
                <span>Release</span>
                <span>Tasks</span>
                <span />
              </div>
              {features.length === 0 && <div className="feature-table-empty">{loaded ? "No features yet." : "Loading features…"}</div>}
              {rows.map((f) =>
                tree ? (
                  <div key={f.id} className="feat-tree-group">
                    <FeatureRow {...common(f)} />
                    <div className="feat-tree-children">
                      {tasksOfFeature(tasks, f.id)
                        .filter((t) => showCompleted || t.status !== "done")
                        .map((t) => (
                          <TreeTaskRow
                            key={t.id}
                            task={t}
                            onChange={saveTask}
                            onRemove={() => removeTask(t)}
                            onOpen={onOpenTask ? () => onOpenTask(t.id) : undefined}
                          />
                        ))}
                      <TreeTaskAdd onAdd={(title) => addTask(f, title)} />
                    </div>
                  </div>
                ) : (
                  <FeatureRow key={f.id} {...common(f)} />
                ),
              )}
            </div>
          )}
        </div>
      </div>
      {dialogOpen && <NewFeatureDialog onClose={() => setDialogOpen(false)} />}
    </div>
  );
}
