import type { Task } from "../../model/records";
import { stepProgress } from "../../rules/tasks";
import { Icon } from "../../../ui/shell/icons";

/** "<done>/<total>" of the task's steps; nothing for a task without steps. */
export function StepCountBadge({ task }: { task: Task }) {
  const { done, total } = stepProgress(task);
  if (total === 0) return null;
  const label = `${done} of ${total} steps done`;
  return (
    <span className="step-badge" data-tip={label} aria-label={label}>
      <Icon name="square-check" size={12} />
      {done}/{total}
    </span>
  );
}
