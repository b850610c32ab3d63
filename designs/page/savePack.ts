// How the design page writes a changed pack: into the shared list first, then the whole list to
// `designs.json` without waiting. The list file's store runs saves of one file in the order they
// were started, so the file ends with the list of the save started last.
import { errorText } from "../../ui/shell/errorText";
import { replaceDesignPack, type DesignPack } from "../model/records";

export interface PackSaveDeps {
  list: { current(): DesignPack[]; replace(items: DesignPack[]): void };
  workspacePath: string | null;
  saveAll(workspacePath: string, items: readonly DesignPack[]): Promise<void>;
  onError(message: string): void;
}

/** Replaces the pack of the same id in the list as it is now, and starts the save. */
export function savePack(pack: DesignPack, deps: PackSaveDeps): void {
  const next = replaceDesignPack(deps.list.current(), pack);
  deps.list.replace(next);
  if (deps.workspacePath === null) return;
  deps.saveAll(deps.workspacePath, next).catch((err: unknown) => deps.onError(errorText(err)));
}

/**
 * Applies `edit` to the pack as the list holds it now (an edit made just before may not have
 * reached the page yet) and saves the result; an edit giving null saves nothing.
 */
export function editPack(packId: string, edit: (pack: DesignPack) => DesignPack | null, deps: PackSaveDeps): void {
  const current = deps.list.current().find((p) => p.id === packId);
  if (!current) return;
  const next = edit(current);
  if (next) savePack(next, deps);
}
