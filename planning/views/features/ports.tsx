// Pieces these views show but do not own; the app root may hand in its own.
import type { ReactNode } from "react";
import type { Task } from "../../model/records";
import { StepsEditor } from "../prefs/StepsEditor";

/** The steps editor of a task (or bug): draws its steps and reports the task with new `todos`. */
export type StepsRenderer = (task: Task, onChange: (task: Task) => void) => ReactNode;

/** The planning views' own steps editor, used unless the app root hands in another. */
export const defaultSteps: StepsRenderer = (task, onChange) => <StepsEditor task={task} onChange={onChange} />;
