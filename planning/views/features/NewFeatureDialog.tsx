// The "New feature" form: one feature of the active product, written without waiting.
import { useState } from "react";
import type { FeatureStage, Priority } from "../../model/records";
import { featureStageLabels, featureStages, priorities, priorityLabels } from "../../model/vocabularies";
import { sortReleases, releasesOfProduct } from "../../rules/releases";
import { featuresOfProduct } from "../../rules/tasks";
import { useEscapeKey } from "../../../ui/shell/useEscapeKey";
import { CreateDialog } from "./controls";
import { newFeature, made } from "./featureRecords";
import { useFocusStore } from "./focus";
import { current, useActiveWorkspace, useAllReleases, usePlanningWrites } from "./planningData";
import { releaseOptionLabel } from "./tables";
import "./planningViews.css";

export interface NewFeatureDialogProps {
  onClose: () => void;
  onCreated?: (featureId: string) => void;
  initialTitle?: string;
  initialReleaseId?: string;
}

export function NewFeatureDialog({ onClose, onCreated, initialTitle, initialReleaseId }: NewFeatureDialogProps) {
  const { productId } = useActiveWorkspace();
  const focus = useFocusStore();
  const writes = usePlanningWrites();
  const releases = useAllReleases();
  const [title, setTitle] = useState(initialTitle ?? "");
  const [stage, setStage] = useState<FeatureStage>("idea");
  const [priority, setPriority] = useState<Priority>("med");
  const [releaseId, setReleaseId] = useState<string>(() => initialReleaseId ?? focus.getState().release(productId) ?? "");
  const [description, setDescription] = useState("");
  useEscapeKey(onClose);

  const choices = productId === null ? [] : sortReleases(releasesOfProduct(releases, productId).filter((r) => !r.archived));
  // A preselected release the list leaves out (archived, or of another product) stays offered,
  // so the form never links a release it does not show; an id that names no release is dropped.
  const held = releases.find((r) => r.id === releaseId);
  const extra = held && !choices.includes(held) ? held : undefined;
  const chosen = held ? releaseId : "";
  const canAdd = productId !== null && title.trim() !== "";

  const submit = () => {
    if (!canAdd || productId === null) return;
    const all = current.features();
    const feature = newFeature(
      { productId, title, description, stage, priority, releaseId: chosen },
      featuresOfProduct(all, productId),
      made(),
    );
    writes.features([...all, feature]);
    onCreated?.(feature.id);
    onClose();
  };

  return (
    <CreateDialog
      title="New feature"
      subtitle="A unit of product work, from idea to shipped."
      icon="columns"
      submitLabel="Add feature"
      canSubmit={canAdd}
      onSubmit={submit}
      onClose={onClose}
    >
      <label className="field">
        <span>Title</span>
        <input
          className="input-text"
          autoFocus
          placeholder="Name the feature…"
          value={title}
          onChange={(e) => setTitle(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              submit();
            }
          }}
        />
      </label>
      <div className="field-row">
        <label className="field">
          <span>Stage</span>
          <select className="input-select" value={stage} onChange={(e) => setStage(e.target.value as FeatureStage)}>
            {featureStages.map((s) => (
              <option key={s} value={s}>
                {featureStageLabels[s]}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span>Priority</span>
          <select className="input-select" value={priority} onChange={(e) => setPriority(e.target.value as Priority)}>
            {priorities.map((p) => (
              <option key={p} value={p}>
                {priorityLabels[p]}
              </option>
            ))}
          </select>
        </label>
      </div>
      <label className="field">
        <span>Release</span>
        <select className="input-select" value={chosen} onChange={(e) => setReleaseId(e.target.value)}>
          <option value="">No release</option>
          {extra && <option value={extra.id}>{releaseOptionLabel(extra)}</option>}
          {choices.map((r) => (
            <option key={r.id} value={r.id}>
              {releaseOptionLabel(r)}
            </option>
          ))}
        </select>
      </label>
      <label className="field">
        <span>Description</span>
        <textarea className="input-text" rows={3} placeholder="Optional details…" value={description} onChange={(e) => setDescription(e.target.value)} />
      </label>
    </CreateDialog>
  );
}
