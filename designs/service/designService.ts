// `services.designService`: a pack's files in the workspace, their import and the preview build.
import { buildPreview } from "../preview/buildPreview";
import {
  assertPackFileName,
  assertPackId,
  designPackFilePath,
  designPackFolder,
  parentPath,
  type DesignFile,
  type DesignPack,
} from "../model/records";
import { importFolder, importZip, type ImportNotices } from "./importPack";
import type { DesignServicePorts } from "./ports";

export interface DesignPackService {
  /** Copies the importable files of a folder tree into the pack folder. */
  importFolder(workspacePath: string, packId: string, sourceFolder: string, notices?: ImportNotices): Promise<DesignFile[]>;
  /** Writes the importable entries of a zip archive into the pack folder as text. */
  importZip(workspacePath: string, packId: string, archivePath: string): Promise<DesignFile[]>;
  /** The file's text; errors of the file system pass through. */
  readFile(workspacePath: string, packId: string, fileName: string): Promise<string>;
  /** Replaces the file's text, making its folder; the pack record is not touched. */
  writeFile(workspacePath: string, packId: string, fileName: string, text: string): Promise<void>;
  /** Removes the pack folder with everything in it; nothing when it is already gone. */
  deletePack(workspacePath: string, packId: string): Promise<void>;
  /** One self-contained HTML text of the pack's entry, or of the page given. */
  buildPreview(workspacePath: string, pack: DesignPack, entryName?: string): Promise<string>;
}

/**
 * Pack ids and file names come from `designs.json`, which anyone can edit, and every operation
 * turns them into paths: each is checked before it reaches the file system.
 */
export function createDesignService(ports: DesignServicePorts): DesignPackService {
  const { fs } = ports;
  const newId = ports.newId ?? (() => crypto.randomUUID());
  return {
    importFolder(workspacePath, packId, sourceFolder, notices) {
      assertPackId(packId);
      return importFolder(fs, newId, workspacePath, packId, sourceFolder, notices);
    },
    importZip(workspacePath, packId, archivePath) {
      assertPackId(packId);
      return importZip(fs, newId, workspacePath, packId, archivePath);
    },
    async readFile(workspacePath, packId, fileName) {
      assertPackId(packId);
      assertPackFileName(fileName);
      return fs.readTextFile(designPackFilePath(workspacePath, packId, fileName));
    },
    async writeFile(workspacePath, packId, fileName, text) {
      assertPackId(packId);
      assertPackFileName(fileName);
      const parent = parentPath(fileName);
      if (parent !== undefined) await fs.mkdir(designPackFilePath(workspacePath, packId, parent), { recursive: true });
      await fs.writeTextFile(designPackFilePath(workspacePath, packId, fileName), text);
    },
    async deletePack(workspacePath, packId) {
      assertPackId(packId);
      const folder = designPackFolder(workspacePath, packId);
      if (await fs.exists(folder)) await fs.remove(folder, { recursive: true });
    },
    async buildPreview(workspacePath, pack, entryName) {
      assertPackId(pack.id);
      return buildPreview((path) => fs.readTextFile(path), workspacePath, pack, entryName);
    },
  };
}
