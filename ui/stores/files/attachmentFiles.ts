// Copies of files attached to a task or an idea: `.vantrel/attachments/<ownerId>/<name>`.
import type { DialogPickers } from "../../shell/adapters";
import { isSafeSegment, joinPath, pathSegments, vantrelFolder } from "../../shell/paths";
import type { JsonFiles } from "./jsonFile";

export interface Attachment {
  id: string;
  name: string;
  /** Workspace-relative, always with "/". */
  relPath: string;
  addedAt: number;
}

export interface AttachmentStore {
  pick(): Promise<string[]>;
  save(workspacePath: string, ownerId: string, sourcePath: string): Promise<Attachment>;
  remove(workspacePath: string, attachment: Attachment): Promise<void>;
  removeAll(workspacePath: string, ownerId: string): Promise<void>;
}

const ATTACHMENTS = "attachments";

function checkOwner(ownerId: string): string {
  if (!isSafeSegment(ownerId)) throw new Error(`Unsafe attachment owner id: ${JSON.stringify(ownerId)}`);
  return ownerId;
}

/** The n-th free-name candidate: " (n)" before the last "." after the first character, else at the end. */
export function numberedName(base: string, n: number): string {
  const dot = base.lastIndexOf(".");
  return dot > 0 ? `${base.slice(0, dot)} (${n})${base.slice(dot)}` : `${base} (${n})`;
}

export function createAttachmentStore(
  files: JsonFiles,
  dialogs: DialogPickers,
  deps: { uuid?: () => string; now?: () => number } = {},
): AttachmentStore {
  const fs = files.fs;
  const uuid = deps.uuid ?? (() => crypto.randomUUID());
  const now = deps.now ?? Date.now;
  const ownerFolder = (workspacePath: string, ownerId: string) =>
    joinPath(joinPath(vantrelFolder(workspacePath), ATTACHMENTS), checkOwner(ownerId));

  return {
    async pick() {
      if (!dialogs.pickFiles) return [];
      return dialogs.pickFiles({ title: "Attach files", multiple: true });
    },
    async save(workspacePath, ownerId, sourcePath) {
      if (!fs.copyFile) throw new Error("Filesystem copy is unavailable");
      const folder = ownerFolder(workspacePath, ownerId);
      const segments = pathSegments(sourcePath);
      const base = segments.length ? segments[segments.length - 1] : sourcePath;
      if (!isSafeSegment(base)) throw new Error(`Can't attach “${sourcePath}”: it has no usable file name.`);
      await fs.mkdir(folder, { recursive: true });
      let name = base;
      for (let n = 1; await fs.exists(joinPath(folder, name)); n++) name = numberedName(base, n);
      await fs.copyFile(sourcePath, joinPath(folder, name));
      return { id: uuid(), name, relPath: `.vantrel/${ATTACHMENTS}/${ownerId}/${name}`, addedAt: now() };
    },
    async remove(workspacePath, attachment) {
      // The record comes from workspace JSON: it may only name a file inside an owner's folder.
      const parts = typeof attachment?.relPath === "string" ? attachment.relPath.split("/") : [];
      if (parts.length !== 4 || parts[0] !== ".vantrel" || parts[1] !== ATTACHMENTS || !parts.every(isSafeSegment)) {
        throw new Error(`Unsafe attachment path: ${JSON.stringify(attachment?.relPath)}`);
      }
      const path = joinPath(workspacePath, attachment.relPath);
      if (await fs.exists(path)) await fs.remove(path);
    },
    async removeAll(workspacePath, ownerId) {
      const folder = ownerFolder(workspacePath, ownerId);
      if (!(await fs.exists(folder))) return;
      for (const entry of await fs.readDir(folder)) await fs.remove(entry.path);
      await fs.remove(folder);
    },
  };
}
