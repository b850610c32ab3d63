// Pieces these views show but do not own; the app root hands them in.
import type { ReactNode } from "react";
import type { Task } from "../../model/records";

/** The steps editor of a task (or bug): draws its steps and reports the task with new `todos`. */
export type StepsRenderer = (task: Task, onChange: (task: Task) => void) => ReactNode;
