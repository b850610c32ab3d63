// The window's prompt cards, run records and background jobs, created once; the workspace load
// fills the cards and the records.
import { createPromptCardStore } from "./prompts/promptCardStore";
import { createRunJobStore } from "./runs/runJobStore";
import { createRunRecordStore } from "./runs/runRecordStore";

export const usePromptCardStore = createPromptCardStore();
export const useRunRecordStore = createRunRecordStore();
/** The background jobs of this window; a workspace load leaves them listed. */
export const useRunJobStore = createRunJobStore();
