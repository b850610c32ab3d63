// The options of the planning selects, in vocabulary order with their labels.
import { priorities, priorityLabels, taskStatuses, taskStatusLabels } from "../../model/vocabularies";

export const taskStatusOptions = taskStatuses.map((status) => (
  <option key={status} value={status}>
    {taskStatusLabels[status]}
  </option>
));

export const priorityOptions = priorities.map((priority) => (
  <option key={priority} value={priority}>
    {priorityLabels[priority]}
  </option>
));
