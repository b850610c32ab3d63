// The extensions of the design code editor: a plain source-editing set, the language mode of
// the file's type, Mod-s to save and the change listener.
import { closeBrackets, closeBracketsKeymap } from "@codemirror/autocomplete";
import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { css } from "@codemirror/lang-css";
import { html } from "@codemirror/lang-html";
import { javascript } from "@codemirror/lang-javascript";
import { defaultHighlightStyle, foldGutter, indentOnInput, syntaxHighlighting, type LanguageSupport } from "@codemirror/language";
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

const theme = EditorView.theme({
  "&": { height: "100%", fontSize: "13px" },
  ".cm-scroller": { overflow: "auto", fontFamily: "var(--font-mono)" },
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
    syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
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
