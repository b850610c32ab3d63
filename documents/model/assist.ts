// What a writer can ask of the assistant for a piece of text. The editor offers these; the AI
// folder's assist service carries them out.

export type AssistAction = "improve" | "rephrase" | "shorten" | "custom" | "generate";

export interface AssistRequest {
  action: AssistAction;
  text: string;
  instruction?: string;
  /** `prompt` for an instruction to a coding agent; anything else is document prose. */
  mode: string;
}

export const assistActions: ReadonlyArray<{ id: AssistAction; label: string }> = [
  { id: "improve", label: "Improve" },
  { id: "rephrase", label: "Rephrase" },
  { id: "shorten", label: "Shorten" },
  { id: "custom", label: "Custom…" },
];

export const assistActionLabels: Record<AssistAction, string> = {
  improve: "Improve",
  rephrase: "Rephrase",
  shorten: "Shorten",
  custom: "Custom",
  generate: "Generate",
};
