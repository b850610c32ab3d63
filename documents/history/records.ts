import { stripMarkdownExtension } from "../model/doc";

/** One saved version of one document, stored as `.vantrel/history/<relpath>/<timestamp>.json`. */
export interface Snapshot {
  timestamp: number;
  content: string;
  /** What changed against the previous snapshot; empty when the file had none. */
  summary: string;
}

/** One commit of a file, as the host's git log reports it. */
export interface GitLogEntry {
  hash: string;
  message: string;
  author: string;
  timestamp: number;
}

/** One entry of a document's timeline: a snapshot or a commit. */
export type HistoryItem =
  | {
      id: string;
      kind: "snapshot";
      timestamp: number;
      summary: string;
      meta: string;
      content: string;
    }
  | {
      id: string;
      kind: "commit";
      timestamp: number;
      summary: string;
      meta: string;
      hash: string;
    };

/** One document in the basket; its text lies in `.vantrel/trash/<id>.md`. */
export interface TrashEntry {
  id: string;
  relpath: string;
  name: string;
  deletedAt: number;
}

/** Where a workspace keeps its snapshots. */
export const HISTORY_FOLDER = ".vantrel/history";

/** A document keeps this many snapshots, the newest. */
export const SNAPSHOT_LIMIT = 50;

/** The file name without its markdown extension. */
export function basketName(entry: TrashEntry): string {
  return stripMarkdownExtension(entry.relpath.slice(entry.relpath.lastIndexOf("/") + 1));
}
