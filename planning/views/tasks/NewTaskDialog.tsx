// Creates a task of the active product.
import { useCallback, useState } from "react";
import type { Priority, Task, TaskStatus } from "../../model/records";
import { priorities, priorityLabels, taskStatuses, taskStatusLabels } from "../../model/vocabularies";
import { featuresOfProduct, nextTaskOrder, tasksOfProduct } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons/Icon";
import { useEscapeKey } from "../../../ui/shell/useEscapeKey";
import { useActiveProduct, useAllFeatures } from "../prefs/usePlanning";
import { useTasksStore } from "../../../ui/stores";
import { useTaskWrites } from "./useTaskWrites";

export function NewTaskDialog(props: {
  onClose(): void;
  onCreated?(taskId: string): void;
  initialTitle?: string;
  initialFeatureId?: string;
}) {
  const { productId } = useActiveProduct();
  const features = useAllFeatures();
  const writes = useTaskWrites();
  const [title, setTitle] = useState(props.initialTitle ?? "");
  const [featureId, setFeatureId] = useState(props.initialFeatureId ?? "");
  const [priority, setPriority] = useState<Priority>("med");
  const [status, setStatus] = useState<TaskStatus>("todo");
  const [notes, setNotes] = useState("");
  const close = useCallback(() => props.onClose(), [props]);
  useEscapeKey(close);
  const productFeatures = productId ? featuresOfProduct(features, productId) : [];
  const canCreate = title.trim() !== "" && productId !== null;

  const create = () => {
    if (!canCreate || !productId) return;
    const all = useTasksStore.getState().items as unknown as Task[];
    const trimmedNotes = notes.trim();
    const task: Task = {
      id: crypto.randomUUID(),
      productId,
      ...(featureId ? { featureId } : {}),
      title: title.trim(),
      ...(trimmedNotes ? { notes: trimmedNotes } : {}),
      status,
      priority,
      todos: [],
      createdAt: Date.now(),
      // Bugs count too: orders are shared by every task of the product.
      order: nextTaskOrder(tasksOfProduct(all, productId)),
    };
    writes.setAll([...all, task]);
    props.onCreated?.(task.id);
    props.onClose();
  };

  return (
    <div className="scrim center dialog-scrim" onClick={close}>
      <div className="modal dialog-panel planning-dialog" role="dialog" aria-modal="true" aria-label="New task" onClick={(e) => e.stopPropagation()}>
        <div className="dialog-head">
          <Icon name="square-check" size={16} />
          <div>
            <h3 className="dialog-title">New task</h3>
            <p className="muted">Work to get done, optionally tied to a feature.</p>
          </div>
          <span className="spacer" />
          <button type="button" className="btn btn-ghost" onClick={close}>
            Close
          </button>
        </div>
        <div className="dialog-body planning-form">
          <label className="field">
            <span className="dialog-label">Task</span>
            <input
              className="input"
              autoFocus
              placeholder="e.g. Wire the snapshot store"
              value={title}
              onChange={(e) => setTitle(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") create();
              }}
            />
          </label>
          <label className="field">
            <span className="dialog-label">Feature</span>
            <select className="input input-select" value={featureId} onChange={(e) => setFeatureId(e.target.value)}>
              <option value="">No feature</option>
              {productFeatures.map((feature) => (
                <option key={feature.id} value={feature.id}>
                  {feature.title}
                </option>
              ))}
            </select>
          </label>
          <label className="field">
            <span className="dialog-label">Priority</span>
            <select className="input input-select" value={priority} onChange={(e) => setPriority(e.target.value as Priority)}>
              {priorities.map((p) => (
                <option key={p} value={p}>
                  {priorityLabels[p]}
                </option>
              ))}
            </select>
          </label>
          <label className="field">
            <span className="dialog-label">Status</span>
            <select className="input input-select" value={status} onChange={(e) => setStatus(e.target.value as TaskStatus)}>
              {taskStatuses.map((s) => (
                <option key={s} value={s}>
                  {taskStatusLabels[s]}
                </option>
              ))}
            </select>
          </label>
          <label className="field">
            <span className="dialog-label">Notes</span>
            <textarea className="input" rows={3} placeholder="Add detail or a checklist…" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </label>
        </div>
        <div className="dialog-foot">
          <span className="spacer" />
          <button type="button" className="btn btn-ghost" onClick={close}>
            Cancel
          </button>
          <button type="button" className="btn btn-primary" disabled={!canCreate} onClick={create}>
            Add task
          </button>
        </div>
      </div>
    </div>
  );
}
