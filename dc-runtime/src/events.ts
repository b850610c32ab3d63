// Template authors write DOM event attributes (onclick, ondblclick); React only binds its own
// camel-cased names, so each is looked up here.

const REACT_EVENTS = [
  // clipboard and composition
  "onCopy", "onCut", "onPaste", "onCompositionEnd", "onCompositionStart", "onCompositionUpdate",
  // keyboard and focus
  "onKeyDown", "onKeyPress", "onKeyUp", "onFocus", "onBlur",
  // forms
  "onChange", "onInput", "onBeforeInput", "onInvalid", "onReset", "onSubmit", "onSelect",
  // mouse
  "onClick", "onAuxClick", "onContextMenu", "onDoubleClick", "onMouseDown", "onMouseEnter",
  "onMouseLeave", "onMouseMove", "onMouseOut", "onMouseOver", "onMouseUp", "onWheel", "onScroll",
  // drag and drop
  "onDrag", "onDragEnd", "onDragEnter", "onDragExit", "onDragLeave", "onDragOver", "onDragStart", "onDrop",
  // pointer and touch
  "onPointerDown", "onPointerMove", "onPointerUp", "onPointerCancel", "onPointerEnter",
  "onPointerLeave", "onPointerOver", "onPointerOut", "onGotPointerCapture", "onLostPointerCapture",
  "onTouchCancel", "onTouchEnd", "onTouchMove", "onTouchStart",
  // media and resources
  "onAbort", "onCanPlay", "onCanPlayThrough", "onDurationChange", "onEmptied", "onEncrypted",
  "onEnded", "onError", "onLoad", "onLoadedData", "onLoadedMetadata", "onLoadStart", "onPause",
  "onPlay", "onPlaying", "onProgress", "onRateChange", "onResize", "onSeeked", "onSeeking",
  "onStalled", "onSuspend", "onTimeUpdate", "onVolumeChange", "onWaiting",
  // animation, transition, details and dialog
  "onAnimationStart", "onAnimationEnd", "onAnimationIteration", "onTransitionEnd", "onToggle",
  "onCancel", "onClose",
];

/** Lower-case attribute name to React event prop. DOM spellings that differ are aliased. */
export const EVENT_MAP: Readonly<Record<string, string>> = Object.freeze({
  ...Object.fromEntries(REACT_EVENTS.map((n) => [n.toLowerCase(), n])),
  ondblclick: "onDoubleClick",
  onfocusin: "onFocus",
  onfocusout: "onBlur",
});

/** The React prop for an `on…` attribute; unknown ones keep React's shape (onFoo). */
export function eventPropName(attr: string): string {
  const lower = attr.toLowerCase();
  const known = EVENT_MAP[lower];
  if (known) return known;
  return `on${attr.charAt(2).toUpperCase()}${attr.slice(3)}`;
}
