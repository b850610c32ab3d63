// Whether the user is typing in a text field now: what other windows saved is taken in once the
// edit ends, so it never replaces a field under the user's hands. The document editor is not a
// text field here (it holds a document, not a record), so typing there holds nothing back.

const TEXT_INPUTS = new Set(["", "text", "search", "url", "email", "tel", "number", "password"]);

function isTextField(target: EventTarget | null): target is HTMLElement {
  if (typeof HTMLTextAreaElement !== "undefined" && target instanceof HTMLTextAreaElement) return true;
  return typeof HTMLInputElement !== "undefined" && target instanceof HTMLInputElement && TEXT_INPUTS.has(target.type);
}

export interface TypingGuard {
  /** True while the focused text field has been typed in since it took the focus. */
  typing(): boolean;
  stop(): void;
}

export function createTypingGuard(doc: Document): TypingGuard {
  let typed: HTMLElement | null = null;
  const onInput = (event: Event) => {
    if (isTextField(event.target)) typed = event.target;
  };
  const onFocusOut = (event: Event) => {
    if (event.target === typed) typed = null;
  };
  doc.addEventListener("input", onInput, true);
  doc.addEventListener("focusout", onFocusOut, true);
  return {
    typing() {
      // A field removed while focused (its dialog closed on Enter) may never report its blur.
      if (typed && (!typed.isConnected || doc.activeElement !== typed)) typed = null;
      return typed !== null;
    },
    stop() {
      doc.removeEventListener("input", onInput, true);
      doc.removeEventListener("focusout", onFocusOut, true);
      typed = null;
    },
  };
}

let shared: TypingGuard | null = null;

/** The page's one guard, made on first use; false where there is no page. */
export function typingNow(): boolean {
  if (typeof document === "undefined") return false;
  shared ??= createTypingGuard(document);
  return shared.typing();
}
