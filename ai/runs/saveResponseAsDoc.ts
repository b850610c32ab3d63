// "Save as doc": keeps a card's response as an ordinary document under `responses/`.
import { newDocText, type Doc } from "../../documents";
import { messageOf, randomRunId } from "../senders/types";
import { responseSlug } from "./runRecords";

export interface SaveResponseAsDocDeps {
  workspacePath(): string | null;
  docs(): readonly Doc[];
  createFolder(workspacePath: string, relpath: string): Promise<void>;
  createDoc(workspacePath: string, relpath: string, text: string): Promise<Doc>;
  applyExternalChange(doc: Doc): void;
  toast: { show(message: string, icon?: string): void; error(message: string): void };
  newId?(): string;
}

/** Resolves with the new document's path, or nothing when there was nothing to save or it failed. */
export async function saveResponseAsDoc(
  card: { title: string; output?: string },
  deps: SaveResponseAsDocDeps,
): Promise<string | undefined> {
  const workspacePath = deps.workspacePath();
  if (!workspacePath || !card.output) return undefined;
  const title = `${card.title || "Prompt"} — response`;
  const slug = responseSlug(title);
  let relpath = `responses/${slug}.md`;
  if (deps.docs().some((doc) => doc.relpath === relpath)) {
    relpath = `responses/${slug}-${(deps.newId ?? randomRunId)().slice(0, 8)}.md`;
  }
  try {
    await deps.createFolder(workspacePath, "responses");
    const doc = await deps.createDoc(workspacePath, relpath, newDocText({ title, type: "responses", body: card.output }));
    deps.applyExternalChange(doc);
    deps.toast.show("Saved response to documents", "save");
    return relpath;
  } catch (err) {
    deps.toast.error(messageOf(err));
    return undefined;
  }
}
