// Style sheets the runtime puts in the page.

/** Keeps the raw template, holes and all, from ever showing before the root mounts. */
export const HIDE_CSS = "x-dc{display:none!important}";

/** For a root without a fixed preview size: the design fills the page. */
export const FULL_PAGE_CSS = "html,body{height:100%;margin:0}#dc-root,#dc-root>.sc-host{height:100%}";

const STREAMING = "html.sc-dc-streaming";
const SHIMMERING = `${STREAMING} .sc-placeholder,${STREAMING} .sc-interp.sc-missing`;
const SHIMMERING_BEFORE = `${STREAMING} .sc-placeholder::before,${STREAMING} .sc-interp.sc-missing::before`;

/** Placed first in the head, so the page's own rules of equal weight win over it. */
export const BASE_CSS = [
  ".sc-placeholder{background:rgba(255,255,255,.3);border:1px solid rgba(0,0,0,.5);border-radius:2px;box-sizing:border-box;overflow:hidden}",
  "@keyframes sc-shine{0%{background-position:100% 50%}100%{background-position:0% 50%}}",
  "@keyframes sc-veil-pulse{0%,100%{opacity:.4}50%{opacity:1}}",
  `${SHIMMERING}{position:relative;background:color-mix(in srgb,currentColor 5%,transparent);border-color:transparent}`,
  `${SHIMMERING_BEFORE}{content:"";position:absolute;inset:0;pointer-events:none;background:linear-gradient(90deg,rgba(217,119,87,0) 25%,rgba(247,225,211,.95) 37%,rgba(217,119,87,0) 63%);background-size:400% 100%;animation:sc-shine .73s ease infinite}`,
  `${STREAMING}::after{content:"";position:fixed;inset:0;z-index:2147483646;pointer-events:none;box-shadow:inset 0 0 90px rgba(217,119,87,.16),inset 0 0 22px rgba(217,119,87,.1);animation:sc-veil-pulse 1.36s ease-in-out infinite}`,
  ".sc-placeholder-error{padding:4px 8px;font:11px/1.4 ui-monospace,monospace;color:rgba(0,0,0,.7);word-break:break-word}",
  ".sc-interp.sc-missing{display:inline-block;width:2em;height:1em;overflow:hidden;vertical-align:text-bottom;background:rgba(255,255,255,.3);border:1px solid rgba(0,0,0,.5);border-radius:2px;box-sizing:border-box;color:transparent;user-select:none}",
  ".sc-interp.sc-unresolved{font-family:ui-monospace,monospace;font-size:.85em;color:rgba(0,0,0,.5);background:rgba(0,0,0,.05);border-radius:3px;padding:0 3px}",
  ".sc-host.sc-has-error{position:relative}",
  ".sc-logic-error{position:absolute;top:8px;left:8px;z-index:2147483647;max-width:60ch;padding:6px 10px;background:#b00020;color:#fff;font:12px/1.4 ui-monospace,monospace;border-radius:4px;white-space:pre-wrap;pointer-events:none}",
  "@media print{@page{margin:0.5cm}html,body{-webkit-print-color-adjust:exact;print-color-adjust:exact}section,article,figure,table{break-inside:avoid}*,*::before,*::after{animation-delay:-99s!important;animation-duration:.001s!important;animation-iteration-count:1!important;animation-fill-mode:both!important;animation-play-state:running!important;transition-duration:0s!important}}",
].join("\n");

/** A style element holding `css`. */
export function styleElement(doc: Document, css: string): HTMLStyleElement {
  const el = doc.createElement("style");
  el.textContent = css;
  return el;
}
