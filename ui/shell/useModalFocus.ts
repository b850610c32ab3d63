// Keyboard focus for modals: a modal takes focus as it opens, keeps Tab inside itself while it is
// the top one, and hands focus back to what opened it when it closes.
import { useLayoutEffect, useRef, type RefObject } from "react";

const TABBABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "[contenteditable='true']",
  "[tabindex]:not([tabindex='-1'])",
].join(",");
const FIELDS = "input:not([disabled]):not([type='hidden']):not([type='checkbox']):not([type='radio']),select:not([disabled]),textarea:not([disabled]),[contenteditable='true']";

/** The modals open now, the last one on top: only it answers Tab. */
const open: HTMLElement[] = [];

function usable(all: HTMLElement[]): HTMLElement[] {
  const shown = all.filter((el) => !el.closest("[hidden],[inert]") && el.tabIndex >= 0);
  // A document without layout (a test's) gives no element a box: there every candidate counts.
  if (document.documentElement.getClientRects().length === 0) return shown;
  return shown.filter((el) => el.getClientRects().length > 0);
}

/** The controls of `root` that Tab visits, in document order. */
export function tabbables(root: HTMLElement): HTMLElement[] {
  return usable([...root.querySelectorAll<HTMLElement>(TABBABLE)]);
}

// Shift+Tab can arrive with the key "Unidentified" (GTK's left-tab key sym); its code still says Tab.
const isTab = (event: KeyboardEvent) => event.key === "Tab" || event.code === "Tab" || event.keyCode === 9;

// Tab is moved here, every time: the browser's own order would also visit controls that this
// list leaves out (a hidden checkbox behind its label) and step out of the modal past them.
function onTab(event: KeyboardEvent): void {
  const top = open.at(-1);
  if (!isTab(event) || event.defaultPrevented || !top) return;
  event.preventDefault();
  const stops = tabbables(top);
  if (stops.length === 0) {
    top.focus();
    return;
  }
  const active = document.activeElement;
  const at = active ? stops.indexOf(active as HTMLElement) : -1;
  let next: number;
  if (at >= 0) next = at + (event.shiftKey ? -1 : 1);
  else if (active && active !== top && top.contains(active)) {
    // Focus on something Tab does not visit: go on from its place in the document.
    const after = stops.findIndex((el) => active.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING);
    next = after < 0 ? (event.shiftKey ? stops.length - 1 : 0) : event.shiftKey ? after - 1 : after;
  } else next = event.shiftKey ? -1 : 0;
  stops[(next + stops.length) % stops.length].focus();
}

/**
 * While `active`, the element of `ref` is a modal: it gets focus at once (its first field, else
 * itself, unless something inside already took focus), Tab and Shift+Tab wrap round its
 * controls, and on closing, focus goes back to the element that had it when the modal opened.
 * Modals opened over it take over until they close.
 */
export function useModalFocus(ref: RefObject<HTMLElement | null>, active = true): void {
  // Read while rendering, before any autofocus inside the modal moves focus away from it.
  const opener = useRef<Element | null>(null);
  const wasActive = useRef(false);
  if (active && !wasActive.current) opener.current = document.activeElement;
  wasActive.current = active;

  useLayoutEffect(() => {
    const modal = ref.current;
    if (!active || !modal) return undefined;
    const returnTo = opener.current;
    open.push(modal);
    if (open.length === 1) document.addEventListener("keydown", onTab);
    if (!modal.contains(document.activeElement)) {
      const field = usable([...modal.querySelectorAll<HTMLElement>(FIELDS)])[0];
      if (field) field.focus();
      else {
        if (!modal.hasAttribute("tabindex")) modal.tabIndex = -1;
        modal.focus();
      }
    }
    // A control that goes away with focus on it (a section switched inside the modal) leaves focus
    // on the page; it comes back to the modal rather than to whatever lies behind it.
    const regain = new MutationObserver(() => {
      if (open.at(-1) === modal && (document.activeElement === document.body || !document.activeElement)) {
        if (!modal.hasAttribute("tabindex")) modal.tabIndex = -1;
        modal.focus();
      }
    });
    regain.observe(modal, { childList: true, subtree: true });
    return () => {
      regain.disconnect();
      open.splice(open.lastIndexOf(modal), 1);
      if (open.length === 0) document.removeEventListener("keydown", onTab);
      // Only when focus was still in the modal (or lost with it): a click elsewhere keeps its target.
      const now = document.activeElement;
      const lost = !now || now === document.body || modal.contains(now);
      if (lost && returnTo instanceof HTMLElement && returnTo.isConnected) returnTo.focus();
    };
  }, [ref, active]);
}
