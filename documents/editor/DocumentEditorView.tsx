// The centre of the documents tool: the open document rendered, as source, or both, with its
// bar of actions and the writing assist.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useStore } from "zustand";
import type { AssistAction, AssistRequest } from "../model/assist";
import type { Release } from "../library/releases";
import type { Product } from "../sync/connectedFolders";
import type { PromptOptions } from "../../ui/shell/useDialogs";
import { parseFrontmatter } from "../model/frontmatter";
import { dominantLineBreak, toLineFeeds, withLineBreak } from "../model/lineEnds";
import { stripMarkdownExtension, type Doc, type DocType } from "../model/doc";
import { useDocsStore, type DocsStoreApi, type EditorMode } from "../service/docsStore";
import { folderOf } from "../library/grouping";
import type { DocOrigin } from "../library/origin";
import { Icon } from "../graph/viewKit";
import { AssistMenu, AssistModal } from "./Assist";
import { DocDetailsDropdown } from "./DocDetailsDropdown";
import { FrontmatterStrip, releaseProductFor } from "./FrontmatterStrip";
import { MarkdownSourceEditor, type EditorSelectionInfo, type HistoryFlags, type MarkdownSourceEditorHandle } from "./MarkdownSourceEditor";
import { MarkdownView } from "./MarkdownView";
import { largeDocReason, noPreviewReason, PlainTextView } from "./PlainTextView";
import { keyLabel } from "../../ui/shell/keyNames";
import { useWindowEscape } from "../../ui/shell/useEscapeKey";

const MODES: { mode: EditorMode; label: string; icon: string }[] = [
  { mode: "preview", label: "Preview", icon: "book" },
  { mode: "split", label: "Split", icon: "columns" },
  { mode: "source", label: "Source", icon: "code" },
];

export const SPLIT_PREVIEW_DELAY_MS = 300;

/** The wikilink completion list: document names without their markdown ending, once each, sorted. */
export function linkTargetsOf(docs: readonly Doc[]): string[] {
  const names = new Set<string>();
  for (const d of docs) {
    const name = stripMarkdownExtension(d.name);
    if (name !== "") names.add(name);
  }
  return [...names].sort(new Intl.Collator().compare);
}

/** The body after the frontmatter block, and what comes before it. */
export function splitBody(text: string): { head: string; body: string } {
  const { body } = parseFrontmatter(text);
  return { head: text.slice(0, text.length - body.length), body };
}

export interface DocumentEditorViewProps {
  onSave: () => void;
  onChangeType: (type: DocType) => void;
  onChangeRelease: (version: string) => void;
  onOpenDoc: (doc: Doc) => void;
  onDelete: (doc: Doc) => void;
  onSync: () => void;
  syncTargetCount: number;
  /** Where the shell's data comes in. */
  products: readonly Product[];
  activeProductId: string | null;
  releases: readonly Release[];
  originOf?: (relpath: string) => DocOrigin;
  syncPathsOf?: (relpath: string) => string[];
  assist: (request: AssistRequest) => Promise<string>;
  prompt: (options: PromptOptions) => Promise<string | null>;
  openExternal: (url: string) => void;
  copyText: (text: string) => Promise<void>;
  /** Whether the document's file holds bytes that are not UTF-8; asked only for a text with U+FFFD. */
  checkUndecodable?: (relpath: string) => Promise<boolean>;
  /** The user chose to edit such a document, letting its undecodable bytes be replaced. */
  onAllowReplacing?: (relpath: string) => void;
  store?: DocsStoreApi;
}

export const UNDECODABLE_NOTICE =
  "This file is not valid UTF-8. Bytes that cannot be read show as “\uFFFD”, and any edit would replace them for good when it is saved, so the file is open read-only.";

interface PendingAssist {
  request: AssistRequest;
  range: { from: number; to: number } | null;
}

export function DocumentEditorView(props: DocumentEditorViewProps) {
  const store = props.store ?? useDocsStore;
  const docs = useStore(store, (s) => s.docs);
  const relpath = useStore(store, (s) => s.activeRelpath);
  const buffer = useStore(store, (s) => s.buffer);
  const mode = useStore(store, (s) => s.mode);
  // A key changes the buffer and not the list: the open document is looked up again only when
  // the list or the choice changes, not by a pass over every document on each key.
  const doc = useMemo(() => docs.find((d) => d.relpath === relpath) ?? null, [docs, relpath]);
  const editor = useRef<MarkdownSourceEditorHandle>(null);
  const [selection, setSelection] = useState<EditorSelectionInfo | null>(null);
  const [flags, setFlags] = useState<HistoryFlags>({ canUndo: false, canRedo: false });
  const [pending, setPending] = useState<PendingAssist | null>(null);
  const [fullscreen, setFullscreen] = useState(false);
  // Made when the completion asks, once per document list: sorting every name on each
  // autosave of a big workspace would sit on the typing path.
  const targetsFor = useRef<{ docs: readonly Doc[]; names: string[] } | null>(null);
  const linkTargets = useCallback(() => {
    const list = store.getState().docs;
    if (targetsFor.current?.docs !== list) targetsFor.current = { docs: list, names: linkTargetsOf(list) };
    return targetsFor.current.names;
  }, [store]);
  const origin = (rp: string): DocOrigin => props.originOf?.(rp) ?? { kind: "local", dir: folderOf(rp) };

  useEffect(() => setSelection(null), [relpath, mode]);

  // Beside the source the preview follows the text once typing pauses, so a key costs the
  // editor's work and not a render of the whole document.
  const [previewBody, setPreviewBody] = useState<{ relpath: string; body: string } | null>(null);
  const typedText = mode === "split" ? buffer?.text ?? null : null;
  const fresh = previewBody === null || previewBody.relpath !== relpath;
  useEffect(() => {
    if (typedText === null || relpath === null) return undefined;
    const show = () => setPreviewBody({ relpath, body: splitBody(typedText).body });
    if (fresh) return void show();
    const id = setTimeout(show, SPLIT_PREVIEW_DELAY_MS);
    return () => clearTimeout(id);
  }, [typedText, relpath, fresh]);
  useWindowEscape(() => fullscreen && setFullscreen(false));

  // A text the editor or the preview would stall on opens in a plain view instead.
  const savedText = buffer?.savedText ?? "";
  const large = useMemo(() => largeDocReason(savedText), [savedText]);
  const noPreview = large === null ? noPreviewReason(savedText) : null;

  // A file with bytes that are not UTF-8 opens read-only until the user chooses to edit it:
  // the autosave would write the first stray key, and with it U+FFFD over the original bytes.
  const suspect = relpath !== null && savedText.includes("\uFFFD") && !!props.checkUndecodable;
  const [bytes, setBytes] = useState<{ relpath: string; undecodable: boolean } | null>(null);
  // The shell hands in a new function on every render; the check follows the document only.
  const checkUndecodable = useRef(props.checkUndecodable);
  checkUndecodable.current = props.checkUndecodable;
  useEffect(() => {
    const check = checkUndecodable.current;
    if (!suspect || relpath === null || !check) return undefined;
    let live = true;
    check(relpath).then(
      (undecodable) => live && setBytes({ relpath, undecodable }),
      () => live && setBytes({ relpath, undecodable: false }),
    );
    return () => {
      live = false;
    };
  }, [suspect, relpath]);
  const checked = bytes !== null && bytes.relpath === relpath;
  // Until the answer comes the text is shown but not editable.
  const locked = large !== null || (suspect && (!checked || bytes.undecodable));

  if (!doc || !buffer) {
    return (
      <section className="editor" data-view="DocumentEditorView">
        <div className="empty-hint">Select a doc from the library to start editing.</div>
      </section>
    );
  }

  const dirty = buffer.text !== buffer.savedText;
  const product = releaseProductFor(doc.relpath, props.products, props.activeProductId);
  const releases = product ? props.releases.filter((r) => r.productId === product.id) : [];
  const { body } = splitBody(buffer.text);
  const shownBody = mode === "split" && !fresh ? previewBody!.body : body;

  const startAssist = async (action: AssistAction, from: EditorSelectionInfo | null) => {
    const range = mode !== "preview" ? (from ?? editor.current?.getSelection() ?? null) : null;
    let instruction: string | undefined;
    if (action === "custom") {
      const answer = await props.prompt({
        title: "Custom instruction",
        label: "Tell the model what to do with the text.",
        placeholder: "e.g. make it more formal, turn into bullet points",
        confirmLabel: "Run",
        validate: (v) => (v === "" ? "Enter an instruction." : null),
      });
      if (answer === null) return;
      instruction = answer;
    }
    const text = range ? range.text : splitBody(store.getState().buffer?.text ?? "").body;
    setPending({
      request: { action, text, ...(instruction !== undefined ? { instruction } : {}), mode: "doc" },
      range: range ? { from: range.from, to: range.to } : null,
    });
  };

  const allowEditing = () => {
    if (relpath === null) return;
    props.onAllowReplacing?.(relpath);
    setBytes({ relpath, undecodable: false });
  };

  const accept = (text: string) => {
    if (pending?.range && editor.current) editor.current.replaceRange(pending.range.from, pending.range.to, text);
    else {
      const current = store.getState().buffer?.text ?? "";
      // The suggestion's lines take the document's own line break.
      store.getState().edit(splitBody(current).head + withLineBreak(toLineFeeds(text), dominantLineBreak(current)));
    }
    setPending(null);
    setSelection(null);
  };

  const source = (
    <MarkdownSourceEditor
      key={doc.relpath}
      ref={editor}
      className="editor-source"
      value={buffer.text}
      docKey={doc.relpath}
      linkTargets={linkTargets}
      readOnly={locked}
      onChange={(text) => store.getState().edit(text)}
      onSelectionChange={setSelection}
      onHistoryChange={setFlags}
    />
  );
  const rendered = (
    <div className="editor-scroll">
      <div key={doc.relpath} className="editor-wrap doc-enter">
        {!fullscreen && (
          <FrontmatterStrip
            doc={doc}
            text={buffer.text}
            dirty={dirty}
            disabled={locked}
            onChangeType={props.onChangeType}
            releases={releases}
            onChangeRelease={props.onChangeRelease}
            origin={origin(doc.relpath)}
          />
        )}
        <MarkdownView source={shownBody} docs={docs} currentRelpath={doc.relpath} onOpenDoc={props.onOpenDoc} onOpenExternal={props.openExternal} />
      </div>
    </div>
  );
  const n = props.syncTargetCount;

  return (
    <section className={fullscreen ? "editor fullscreen" : "editor"} data-view="DocumentEditorView" data-relpath={doc.relpath}>
      {!fullscreen ? (
        <div className="editor-bar">
          <Icon name="file-text" />
          <DocDetailsDropdown doc={doc} origin={origin(doc.relpath)} syncPaths={props.syncPathsOf?.(doc.relpath) ?? []} copyText={props.copyText} />
          <span className="spacer" />
          {mode !== "preview" && large === null && (
            <>
              <button type="button" className="btn btn-ghost btn-icon" title={`Undo (${keyLabel("⌘Z")})`} aria-label="Undo" disabled={!flags.canUndo} onClick={() => editor.current?.undo()}>
                <Icon name="undo" />
              </button>
              <button type="button" className="btn btn-ghost btn-icon" title={`Redo (${keyLabel("⌘⇧Z")})`} aria-label="Redo" disabled={!flags.canRedo} onClick={() => editor.current?.redo()}>
                <Icon name="redo" />
              </button>
            </>
          )}
          <button type="button" className="btn btn-ghost btn-icon editor-bar-del" title="Delete document" aria-label="Delete document" onClick={() => props.onDelete(doc)}>
            <Icon name="trash" />
          </button>
          {!locked && <AssistMenu onPick={(a) => void startAssist(a, null)} />}
          <button
            type="button"
            className="btn btn-ghost publish-btn"
            disabled={n === 0}
            title={n > 0 ? `Sync to ${n} documentation folder${n === 1 ? "" : "s"}` : "This doc isn’t under a documentation folder"}
            onClick={props.onSync}
          >
            <Icon name="send" /> <span className="bar-label">Sync</span>
          </button>
          <button type="button" className="btn btn-ghost" title="Save" onClick={props.onSave}>
            <Icon name="save" /> <span className="bar-label">Save</span> <span className="kbd">{keyLabel("⌘S")}</span>
          </button>
          <button type="button" className="btn btn-ghost btn-icon" title="Full screen" aria-pressed={false} onClick={() => setFullscreen(true)}>
            <Icon name="maximize" />
          </button>
          <div className="seg mode-switch" role="group">
            {MODES.map((m) => (
              <button
                key={m.mode}
                type="button"
                className={m.mode === mode ? "on" : undefined}
                onClick={() => store.getState().setMode(m.mode)}
              >
                <Icon name={m.icon} /> <span className="bar-label">{m.label}</span>
              </button>
            ))}
          </div>
        </div>
      ) : (
        <button type="button" className="fs-exit" title="Exit full screen (Esc)" aria-pressed onClick={() => setFullscreen(false)}>
          <Icon name="minimize" />
        </button>
      )}
      {large !== null && (
        <div className="editor-notice" role="status">
          <Icon name="alert-triangle" />
          <span>{large} It is shown as plain text, read-only.</span>
        </div>
      )}
      {large === null && suspect && checked && bytes.undecodable && (
        <div className="editor-notice" role="status">
          <Icon name="alert-triangle" />
          <span>{UNDECODABLE_NOTICE}</span>
          <button type="button" className="btn btn-ghost" onClick={allowEditing}>
            Edit anyway
          </button>
        </div>
      )}
      {noPreview !== null && mode !== "source" && (
        <div className="editor-notice" role="status">
          <Icon name="alert-triangle" />
          <span>{noPreview}</span>
        </div>
      )}
      {large !== null ? (
        <PlainTextView key={doc.relpath} text={buffer.text} />
      ) : mode === "source" || noPreview !== null ? (
        <div className="editor-scroll">{source}</div>
      ) : mode === "split" ? (
        <div className="editor-split">
          <div>{source}</div>
          {rendered}
        </div>
      ) : (
        rendered
      )}
      {mode !== "preview" && selection && !pending && !locked && (
        <div
          className="assist-pop"
          style={{ position: "fixed", top: Math.max(8, selection.top - 42), left: selection.left }}
          onMouseDown={(e) => e.preventDefault()}
        >
          {["improve", "rephrase", "shorten", "custom"].map((a) => (
            <button key={a} type="button" onClick={() => void startAssist(a as AssistAction, selection)}>
              {a === "custom" && <Icon name="sparkles" />}
              {a === "custom" ? "Custom…" : a[0].toUpperCase() + a.slice(1)}
            </button>
          ))}
        </div>
      )}
      {pending && <AssistModal request={pending.request} title={doc.name} run={props.assist} onAccept={accept} onClose={() => setPending(null)} />}
    </section>
  );
}
