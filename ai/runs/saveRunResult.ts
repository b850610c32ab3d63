// Saves a finished run three ways: the record in `runs.json`, its response record document,
// and, for model targets, a response note in the product's notes folder.
import { messageOf, randomRunId } from "../senders/types";
import { newNoteText, notesFolder, type Doc } from "../../documents";
import {
  isModelTarget,
  responseNoteBody,
  responseRecordPath,
  responseSlug,
  type NoteScope,
  type RunRecord,
  type UnsavedRunRecord,
} from "./runRecords";

export interface SaveRunResultDeps {
  /** `services.responses`: writes the record's document, then puts the record first in `runs.json`. */
  responses: { append(workspacePath: string, record: RunRecord): Promise<void> };
  /** `services.docs`. */
  docs: {
    createFolder(workspacePath: string, relpath: string): Promise<void>;
    createDoc(workspacePath: string, relpath: string, text: string): Promise<Doc>;
  };
  /** Whether a workspace-relative file exists already. */
  exists(workspacePath: string, relpath: string): Promise<boolean>;
  /** `DocsStore.applyExternalChange`. */
  applyExternalChange(doc: Doc): void;
  /** `RunRecordStore.add`. */
  addRecord(record: RunRecord): void;
  /** The workspace's products, for the note's folder. */
  products(): ReadonlyArray<{ id: string; docRoot?: string }>;
  toast: { error(message: string): void };
  newId?(): string;
}

export interface SaveRunResultArgs {
  workspacePath: string;
  record: UnsavedRunRecord;
  productId?: string;
  noteScope: NoteScope;
  promptBody: string;
}

export type SaveRunResult = (args: SaveRunResultArgs) => Promise<string | undefined>;

const withSuffix = (relpath: string, suffix: string) => relpath.replace(/\.md$/, `-${suffix}.md`);

export function createSaveRunResult(deps: SaveRunResultDeps): SaveRunResult {
  const newId = deps.newId ?? randomRunId;
  // Two runs of one card within one second share a stamp; the later must not replace the
  // earlier document. Paths handed out here are remembered, since a write may still be queued.
  const claimed = new Set<string>();

  async function documentPath(workspacePath: string, record: UnsavedRunRecord): Promise<string> {
    const plain = responseRecordPath(record);
    const key = (relpath: string) => `${workspacePath}\n${relpath}`;
    // Claimed before the existence test is awaited, so a save that overlaps sees the claim.
    let taken = claimed.has(key(plain));
    claimed.add(key(plain));
    if (!taken) {
      try {
        taken = await deps.exists(workspacePath, plain);
      } catch {
        // The append reports what is wrong with the folder.
      }
    }
    if (!taken) return plain;
    const relpath = withSuffix(plain, newId().slice(0, 8));
    claimed.add(key(relpath));
    return relpath;
  }

  async function writeNote(args: SaveRunResultArgs): Promise<void> {
    const { record } = args;
    const product = deps.products().find((p) => p.id === args.productId);
    const folder = notesFolder(typeof product?.docRoot === "string" ? product.docRoot : "");
    const title = `${record.promptTitle} — response`;
    const relpath = `${folder}/${responseSlug(title)}-${newId().slice(0, 8)}.md`;
    const text = newNoteText({
      title,
      body: responseNoteBody({ promptBody: args.promptBody, output: record.output, error: record.error }),
      now: record.startedAt,
      scopeType: args.noteScope.scopeType,
      scopeRef: args.noteScope.scopeRef,
      tag: "response",
      promptId: record.promptId,
    });
    await deps.docs.createFolder(args.workspacePath, folder);
    deps.applyExternalChange(await deps.docs.createDoc(args.workspacePath, relpath, text));
  }

  return async (args) => {
    let saved: string | undefined;
    try {
      const record: RunRecord = { ...args.record, relpath: await documentPath(args.workspacePath, args.record) };
      await deps.responses.append(args.workspacePath, record);
      deps.addRecord(record);
      saved = record.relpath;
    } catch (err) {
      deps.toast.error(`Couldn't save response: ${messageOf(err)}`);
    }
    if (isModelTarget(args.record.target)) {
      try {
        await writeNote(args);
      } catch (err) {
        deps.toast.error(`Couldn't save response note: ${messageOf(err)}`);
      }
    }
    return saved;
  };
}
