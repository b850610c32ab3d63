// Rewrites or writes one piece of text with the local LM Studio model, whatever the
// default send target is.

import type { AssistRequest } from "../../documents";
import type { Sender } from "../senders/types";

// The vocabulary is the editor's; this service carries it out.
export { assistActionLabels, assistActions, type AssistAction, type AssistRequest } from "../../documents";

export const documentRoleLine =
  "You are a writing assistant embedded in a Markdown editor. Preserve the original language and Markdown formatting.";
export const promptRoleLine =
  "You are helping the user write a clear, specific instruction (a prompt) for an AI coding agent.";
export const assistOutputRule =
  "Return ONLY the resulting text — no preamble, no explanation, no surrounding code fences.";

export function assistInstruction(req: AssistRequest): string {
  const instruction = (req.instruction ?? "").trim();
  switch (req.action) {
    case "improve":
      return "Rewrite the text below to improve clarity, grammar, and flow while keeping its meaning.";
    case "rephrase":
      return "Reword the text below differently while keeping its meaning.";
    case "shorten":
      return "Make the text below more concise while keeping its key meaning.";
    case "custom":
      return `Apply this instruction to the text below: ${instruction || "improve it"}.`;
    case "generate":
      if (req.text.trim()) return "Continue or expand the text below." + (instruction ? ` ${instruction}` : "");
      return `Write the content described here: ${instruction || "the topic provided"}.`;
  }
}

export function buildAssistPrompt(req: AssistRequest): string {
  const role = req.mode === "prompt" ? promptRoleLine : documentRoleLine;
  let prompt = `${role}\n\n${assistInstruction(req)} ${assistOutputRule}`;
  if (req.text.trim()) prompt += `\n\n<text>\n${req.text}\n</text>`;
  return prompt;
}

// One fence around the whole reply: the block runs to the closing fence at the very
// end, so fences inside the content stay in it.
const WHOLE_FENCE = /^```[^\n]*\n([\s\S]*)\n```$/;

export function stripCodeFence(reply: string): string {
  const trimmed = reply.trim();
  const m = WHOLE_FENCE.exec(trimmed);
  return m ? m[1].trim() : trimmed;
}

export interface AssistServiceDeps {
  getSender(): Sender | undefined;
  getWorkspacePath(): string;
  /** Without it the service counts as switched on. */
  isEnabled?(): boolean;
}

export interface AssistService {
  /** The suggested text, never empty; rejects with a message to show in its place. */
  run(req: AssistRequest): Promise<string>;
}

export function createAssistService(deps: AssistServiceDeps): AssistService {
  return {
    async run(req) {
      const sender = deps.getSender();
      if (!sender) throw new Error("LM Studio is not configured.");
      if (deps.isEnabled && !deps.isEnabled()) {
        throw new Error("The LM Studio integration is turned off — enable it in Settings → Integrations.");
      }
      const result = await sender.send({ payload: buildAssistPrompt(req), workspacePath: deps.getWorkspacePath() });
      if (result.error) throw new Error(result.error);
      const text = stripCodeFence(result.output);
      if (!text) throw new Error("The model returned an empty response.");
      return text;
    },
  };
}
