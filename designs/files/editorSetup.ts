// The extensions of the design code editor: a plain source-editing set, the language mode of
// the file's type, Mod-s to save and the change listener.
import { closeBrackets, closeBracketsKeymap } from "@codemirror/autocomplete";
import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { css } from "@codemirror/lang-css";
import { html } from "@codemirror/lang-html";
import { javascript } from "@codemirror/lang-javascript";
import { foldGutter, HighlightStyle, indentOnInput, syntaxHighlighting, type LanguageSupport } from "@codemirror/language";
import { tags } from "@lezer/highlight";
import type { Extension } from "@codemirror/state";
import {
  crosshairCursor,
  drawSelection,
  EditorView,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
  rectangularSelection,
} from "@codemirror/view";

/** The language mode of a design file type; none (plain text) for svg, json and other files. */
export function designLanguage(fileType: string): LanguageSupport | null {
  switch (fileType) {
    case "html":
      return html();
    case "css":
      return css();
    case "js":
      return javascript();
    case "jsx":
      return javascript({ jsx: true });
    case "ts":
      return javascript({ typescript: true });
    case "tsx":
      return javascript({ jsx: true, typescript: true });
    default:
      return null;
  }
}

// Colours from the theme's own tokens, so code reads as well in the dark themes as in the light
// ones (the editor library's defaults are dark inks on a white gutter).
const highlight = HighlightStyle.define([
  { tag: [tags.keyword, tags.operatorKeyword, tags.modifier], color: "var(--composer-ink)" },
  { tag: [tags.string, tags.special(tags.string), tags.regexp], color: "var(--t-arch)" },
  { tag: [tags.number, tags.bool, tags.null, tags.atom], color: "var(--t-plans)" },
  { tag: [tags.tagName, tags.typeName, tags.className], color: "var(--t-rules)" },
  { tag: [tags.attributeName, tags.propertyName], color: "var(--t-adr)" },
  { tag: [tags.function(tags.variableName), tags.definition(tags.variableName)], color: "var(--accent-press)" },
  { tag: [tags.comment, tags.meta], color: "var(--fg-2)", fontStyle: "italic" },
  { tag: tags.invalid, color: "var(--danger)" },
]);

const theme = EditorView.theme({
  "&": { height: "100%", fontSize: "13px", color: "var(--fg-1)", backgroundColor: "var(--bg-canvas)" },
  ".cm-scroller": { overflow: "auto", fontFamily: "var(--font-mono)" },
  ".cm-content": { caretColor: "var(--accent)" },
  ".cm-cursor, .cm-dropCursor": { borderLeftColor: "var(--accent)" },
  ".cm-gutters": { backgroundColor: "var(--bg-sidebar)", color: "var(--fg-3)", borderRight: "1px solid var(--border)" },
  ".cm-activeLineGutter": { backgroundColor: "var(--bg-hover)", color: "var(--fg-1)" },
  "&.cm-focused .cm-selectionBackground, .cm-selectionBackground, ::selection": { backgroundColor: "var(--accent-soft)" },
});

/** Handlers are asked for at call time, so a newer callback needs no new editor. */
export interface EditorHandlers {
  onChange(text: string): void;
  onSave(): void;
}

export function designEditorExtensions(fileType: string, handlers: EditorHandlers): Extension[] {
  const language = designLanguage(fileType);
  return [
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    history(),
    foldGutter(),
    drawSelection(),
    rectangularSelection(),
    crosshairCursor(),
    indentOnInput(),
    closeBrackets(),
    syntaxHighlighting(highlight),
    keymap.of([...closeBracketsKeymap, ...defaultKeymap, ...historyKeymap, indentWithTab]),
    keymap.of([
      {
        key: "Mod-s",
        preventDefault: true,
        run: () => {
          handlers.onSave();
          return true;
        },
      },
    ]),
    language ?? [],
    EditorView.updateListener.of((update) => {
      if (update.docChanged) handlers.onChange(update.state.doc.toString());
    }),
    theme,
  ];
}
