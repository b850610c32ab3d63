// What the preview host adds to a built document before the frame gets it, and what it reads
// from it: React, ReactDOM and the component runtime for component documents, the script that
// reports Escape to the application, and the design's own size.
import { escapeScriptClose } from "./buildPreview";

/** The one message the previewed document sends to the application. */
export const PREVIEW_ESCAPE_MESSAGE = "vantrel:design-escape";

/**
 * Appended to every frame document. Key events inside the frame never reach the application
 * window, so Escape is passed on as a message; it listens on the document, not the window.
 */
export const PREVIEW_ESCAPE_SCRIPT =
  "<script>document.addEventListener('keydown',function(e){if(e.key==='Escape'){window.parent.postMessage('vantrel:design-escape','*');}});</script>";

/** The message that hands the frame page its document. */
export interface PreviewHtmlMessage {
  __vantrelPreviewHtml: string;
}

export function isComponentDocument(html: string): boolean {
  return /<x-dc[\s>]/i.test(html) || /support\.js/i.test(html);
}

/** True when the document already carries the runtime (a pack that ships its own copy). */
export function bootsOwnRuntime(html: string): boolean {
  return /\b(?:__dcBoot|hideRawTemplate|loadReactUmd)\b/.test(html);
}

export interface PreviewSizeHint {
  width: number;
  height: number;
}

const Q = '(?:"|&quot;)';
const PREVIEW_META = new RegExp(
  `preview${Q}\\s*:\\s*\\{\\s*${Q}width${Q}\\s*:\\s*(\\d+)\\s*,\\s*${Q}height${Q}\\s*:\\s*(\\d+)`,
  "i",
);
const HINT_SIZE = new RegExp(`hint-size=${Q}(\\d+)px\\s*,\\s*(\\d+)px`, "i");

/**
 * The design's own size: the first `$preview` width and height anywhere in the text (quotes
 * written plainly or as entities), else the first `hint-size` attribute; none unless both
 * numbers are positive. A `$preview` match with a zero is not replaced by a `hint-size`.
 */
export function previewSizeHint(html: string): PreviewSizeHint | null {
  const m = PREVIEW_META.exec(html) ?? HINT_SIZE.exec(html);
  if (!m) return null;
  const width = Number(m[1]);
  const height = Number(m[2]);
  return width > 0 && height > 0 ? { width, height } : null;
}

export interface PreviewScriptLoaders {
  /** The React and ReactDOM browser builds that define the globals `React` and `ReactDOM`. */
  react(): Promise<{ react: string; reactDom: string }>;
  runtime(): Promise<string>;
}

/** Loads once on first use; a failed load is tried again by the next call. */
function once<T>(load: () => Promise<T>): () => Promise<T> {
  let pending: Promise<T> | null = null;
  return () => {
    pending ??= load().catch((err: unknown) => {
      pending = null;
      throw err;
    });
    return pending;
  };
}

// The texts ship with the application and are split off from its main script, so plain HTML
// designs never load them.
export const bundledPreviewScripts: PreviewScriptLoaders = {
  react: once(async () => {
    const [react, reactDom] = await Promise.all([
      import("../../node_modules/react/umd/react.production.min.js?raw"),
      import("../../node_modules/react-dom/umd/react-dom.production.min.js?raw"),
    ]);
    return { react: react.default, reactDom: reactDom.default };
  }),
  runtime: once(async () => (await import("../../dc-runtime")).DC_RUNTIME_TEXT),
};

function scriptElement(code: string): string {
  return `<script>${escapeScriptClose(code)}</script>\n`;
}

const HEAD_TAG = /<head(\s[^>]*)?>/i;

/**
 * Puts React, ReactDOM and (unless the document has its own) the runtime right after the head
 * tag, so every script the preview build placed there finds the globals defined; before the
 * whole text when there is no head tag.
 */
export async function injectPreviewScripts(html: string, loaders: PreviewScriptLoaders = bundledPreviewScripts): Promise<string> {
  const { react, reactDom } = await loaders.react();
  let scripts = scriptElement(react) + scriptElement(reactDom);
  if (!bootsOwnRuntime(html)) scripts += scriptElement(await loaders.runtime());
  const head = HEAD_TAG.exec(html);
  if (!head) return scripts + html;
  const at = head.index + head[0].length;
  return `${html.slice(0, at)}\n${scripts}${html.slice(at)}`;
}

/** The frame document: the built text with the Escape script after its very last character. */
export function frameDocument(html: string): string {
  return html + PREVIEW_ESCAPE_SCRIPT;
}

/** True for the escape message when it comes from the given preview frame's window. */
export function isPreviewEscape(event: Pick<MessageEvent, "data" | "source">, frameWindow: Window | null | undefined): boolean {
  return event.data === PREVIEW_ESCAPE_MESSAGE && !!frameWindow && event.source === frameWindow;
}
