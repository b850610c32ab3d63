// Creates a task of the active product.
import { useState } from "react";
import type { Priority, Task, TaskStatus } from "../../model/records";
import { featuresOfProduct, nextTaskOrder, tasksOfProduct } from "../../rules/tasks";
import { PlanningModal } from "../prefs/PlanningModal";
import { useActiveProduct, useAllFeatures } from "../prefs/usePlanning";
import { useTaskWrites } from "./useTaskWrites";
import { taskStatusOptions, priorityOptions } from "../prefs/options";
import { useTasksStore } from "../../stores";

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
  const productFeatures = productId ? featuresOfProduct(features, productId) : [];
  const canCreate = title.trim() !== "" && productId !== null;

  const create = () => {
    if (!canCreate || !productId) return;
    const all = useTasksStore.getState().items;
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
    <PlanningModal
      title="New task"
      line="Work to get done, optionally tied to a feature."
      icon="square-check"
      width={520}
      onClose={props.onClose}
      foot={
        <button type="button" className="btn btn-primary" disabled={!canCreate} onClick={create}>
          Add task
        </button>
      }
    >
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
              {priorityOptions}
            </select>
          </label>
          <label className="field">
            <span className="dialog-label">Status</span>
            <select className="input input-select" value={status} onChange={(e) => setStatus(e.target.value as TaskStatus)}>
              {taskStatusOptions}
            </select>
          </label>
          <label className="field">
            <span className="dialog-label">Notes</span>
            <textarea className="input" rows={3} placeholder="Add detail or a checklist…" value={notes} onChange={(e) => setNotes(e.target.value)} />
          </label>
        </div>
    </PlanningModal>
  );
}
