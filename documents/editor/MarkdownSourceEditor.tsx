// The markdown source editor (CodeMirror 6). Its state, undo history included, is kept per
// document for the life of the page, so leaving a document and coming back loses nothing as
// long as its text is unchanged.
import { autocompletion, closeBrackets, closeBracketsKeymap, completionKeymap, type CompletionContext, type CompletionResult } from "@codemirror/autocomplete";
import { defaultKeymap, history, historyField, historyKeymap, indentWithTab, redo, redoDepth, undo, undoDepth } from "@codemirror/commands";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { HighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { Compartment, EditorState, type Extension } from "@codemirror/state";
import { drawSelection, EditorView, highlightActiveLine, keymap, type ViewUpdate } from "@codemirror/view";
import { tags } from "@lezer/highlight";
import { forwardRef, useEffect, useImperativeHandle, useRef } from "react";
import { toLineFeeds, withLineBreaksOf } from "../model/lineEnds";

export interface EditorSelectionInfo {
  text: string;
  from: number;
  to: number;
  top: number;
  left: number;
}

export interface HistoryFlags {
  canUndo: boolean;
  canRedo: boolean;
}

export interface MarkdownSourceEditorHandle {
  getSelection(): EditorSelectionInfo | null;
  replaceRange(from: number, to: number, text: string): void;
  undo(): void;
  redo(): void;
  focus(): void;
}

export interface MarkdownSourceEditorProps {
  value: string;
  onChange: (text: string) => void;
  onSelectionChange?: (info: EditorSelectionInfo | null) => void;
  onHistoryChange?: (flags: HistoryFlags) => void;
  /** The cache key (the relpath); empty keeps no state. */
  docKey?: string;
  linkTargets?: () => readonly string[];
  className?: string;
  /** Shown but not editable: no key, paste or command changes the text. */
  readOnly?: boolean;
}

/**
 * Editor states by relpath, written when an editor is torn down; kept until the page reloads,
 * for the most recently left documents only: each state holds its whole text and undo history.
 */
export const editorStateCache = new Map<string, unknown>();
export const EDITOR_STATES_KEPT = 24;

/** Documents moved to a new relpath, whose next editor there starts from the old one's state. */
const movedFrom = new Map<string, string>();
/** Editors that had the focus when torn down: a moved document's new editor takes it back, so typing goes on. */
const focusedAtUnmount = new Set<string>();

/**
 * The document at `from` now lives at `to` (moved outside while open): the editor built for
 * `to` takes the state the `from` editor leaves, so the cursor and undo history stay.
 */
export function carryEditorState(from: string, to: string): void {
  movedFrom.set(to, from);
}

function rememberEditorState(key: string, state: unknown): void {
  editorStateCache.delete(key);
  editorStateCache.set(key, state);
  while (editorStateCache.size > EDITOR_STATES_KEPT) editorStateCache.delete(editorStateCache.keys().next().value!);
}

const highlight = HighlightStyle.define([
  { tag: tags.heading, color: "var(--composer-ink)", fontWeight: "700" },
  { tag: tags.strong, color: "var(--fg-1)", fontWeight: "700" },
  { tag: tags.emphasis, fontStyle: "italic" },
  { tag: [tags.link, tags.url], color: "var(--accent-press)" },
  { tag: tags.monospace, color: "var(--coral-700)" },
  { tag: tags.list, color: "var(--accent-press)" },
  { tag: tags.quote, color: "var(--fg-3)", fontStyle: "italic" },
  { tag: [tags.meta, tags.comment, tags.processingInstruction], color: "var(--fg-3)" },
]);

const theme = EditorView.theme({
  "&": { color: "var(--fg-1)", backgroundColor: "transparent", height: "100%" },
  ".cm-scroller": {
    fontFamily: "var(--editor-font-family, var(--mono))",
    fontSize: "calc(var(--editor-font-size, 13.5px) * var(--doc-scale, 1))",
    lineHeight: "var(--editor-line-height, 1.75)",
    overflow: "auto",
  },
  ".cm-content": { padding: "var(--s-6) var(--s-7) var(--s-9)", caretColor: "var(--accent)" },
  ".cm-cursor, .cm-dropCursor": { borderLeftColor: "var(--accent)" },
  "&.cm-focused": { outline: "none" },
  "&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection": { backgroundColor: "var(--accent-soft)" },
  ".cm-activeLine": { backgroundColor: "color-mix(in srgb, var(--bg-hover) 50%, transparent)" },
  ".cm-gutters": { display: "none" },
});

/** Completes "[[" with the document names; ends at "]" or a line break. */
export function wikilinkCompletion(targets: () => readonly string[]) {
  return (context: CompletionContext): CompletionResult | null => {
    const match = context.matchBefore(/\[\[[^\]\n]*/);
    if (!match) return null;
    const list = targets();
    if (list.length === 0) return null;
    return {
      from: match.from + 2,
      options: list.map((label) => ({ label, type: "text" })),
      validFor: /^[^\]\n]*$/,
    };
  };
}

function selectionInfo(view: EditorView): EditorSelectionInfo | null {
  const { from, to } = view.state.selection.main;
  if (from === to) return null;
  let top = 0;
  let left = 0;
  try {
    const at = view.coordsAtPos(from);
    if (at) ({ top, left } = at);
  } catch {
    // Not measurable (not laid out): 0.
  }
  return { text: view.state.sliceDoc(from, to), from, to, top, left };
}

const readOnlyExtension = (readOnly: boolean): Extension =>
  readOnly ? [EditorState.readOnly.of(true), EditorView.editable.of(false)] : [];

const flagsOf = (state: EditorState): HistoryFlags => ({ canUndo: undoDepth(state) > 0, canRedo: redoDepth(state) > 0 });

export const MarkdownSourceEditor = forwardRef<MarkdownSourceEditorHandle, MarkdownSourceEditorProps>(function MarkdownSourceEditor(props, ref) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  // The latest callbacks, read by the listener the editor was built with.
  const latest = useRef(props);
  latest.current = props;
  // The text this editor last reported, which comes back as `value` and needs no comparing.
  const emitted = useRef<string | null>(null);
  // The editor holds line feeds only; `base` is the same text with the file's own line breaks,
  // onto which every change is mapped back, so that showing a CR LF file changes nothing.
  const base = useRef(props.value);
  const editable = useRef(new Compartment());

  useEffect(() => {
    const key = props.docKey ?? "";
    let flags: HistoryFlags = { canUndo: false, canRedo: false };
    // Followed by its own events: by the time the cleanup runs the view may have left the page.
    let focused = false;
    const listener = EditorView.updateListener.of((update: ViewUpdate) => {
      const p = latest.current;
      if (update.docChanged) {
        const text = withLineBreaksOf(base.current, update.state.doc.toString());
        base.current = text;
        emitted.current = text;
        p.onChange(text);
      }
      if (update.docChanged || update.selectionSet || update.focusChanged) p.onSelectionChange?.(selectionInfo(update.view));
      if (update.docChanged) {
        const next = flagsOf(update.state);
        if (next.canUndo !== flags.canUndo || next.canRedo !== flags.canRedo) {
          flags = next;
          p.onHistoryChange?.(next);
        }
      }
    });
    const extensions: Extension[] = [
      history(),
      drawSelection(),
      highlightActiveLine(),
      EditorView.lineWrapping,
      // Each line runs in the direction of its own text: a right-to-left line reads from the right.
      EditorView.perLineTextDirection.of(true),
      markdown({ base: markdownLanguage }),
      syntaxHighlighting(highlight),
      closeBrackets(),
      autocompletion({ override: [wikilinkCompletion(() => latest.current.linkTargets?.() ?? [])], icons: false }),
      keymap.of([...closeBracketsKeymap, ...completionKeymap, ...defaultKeymap, ...historyKeymap, indentWithTab]),
      listener,
      theme,
      editable.current.of(readOnlyExtension(latest.current.readOnly ?? false)),
    ];
    base.current = latest.current.value;
    const from = movedFrom.get(key);
    movedFrom.delete(key);
    const cached = key ? (((from ? editorStateCache.get(from) : undefined) ?? editorStateCache.get(key)) as { doc?: string } | undefined) : undefined;
    let state: EditorState;
    if (cached && cached.doc === toLineFeeds(latest.current.value)) {
      state = EditorState.fromJSON(cached, { extensions }, { history: historyField });
    } else {
      state = EditorState.create({ doc: latest.current.value, extensions });
    }
    const v = new EditorView({ state, parent: host.current! });
    view.current = v;
    v.contentDOM.addEventListener("focus", () => (focused = true));
    v.contentDOM.addEventListener("blur", () => (focused = false));
    if (from && focusedAtUnmount.has(from)) v.focus();
    flags = flagsOf(state);
    latest.current.onHistoryChange?.(flags);
    return () => {
      if (key) {
        rememberEditorState(key, v.state.toJSON({ history: historyField }));
        if (focused) focusedAtUnmount.add(key);
        else focusedAtUnmount.delete(key);
      }
      v.destroy();
      view.current = null;
    };
    // One editor per mount: the key and the value at mount decide the start.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // A value from outside replaces the whole text in one undoable step; an equal one does nothing.
  useEffect(() => {
    const v = view.current;
    if (!v || props.value === emitted.current) return;
    const current = v.state.doc.toString();
    base.current = props.value;
    if (current !== toLineFeeds(props.value)) v.dispatch({ changes: { from: 0, to: current.length, insert: props.value } });
  }, [props.value]);

  useEffect(() => {
    view.current?.dispatch({ effects: editable.current.reconfigure(readOnlyExtension(props.readOnly ?? false)) });
  }, [props.readOnly]);

  useImperativeHandle(ref, () => ({
    getSelection: () => (view.current ? selectionInfo(view.current) : null),
    replaceRange(from, to, text) {
      const v = view.current;
      if (!v) return;
      v.dispatch({ changes: { from, to, insert: text }, selection: { anchor: from + text.length } });
      v.focus();
    },
    undo() {
      if (view.current) undo(view.current), view.current.focus();
    },
    redo() {
      if (view.current) redo(view.current), view.current.focus();
    },
    focus: () => view.current?.focus(),
  }));

  return <div ref={host} className={props.className} />;
});
