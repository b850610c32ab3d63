// What other windows save to the per-user files, taken in by this one. Those files live outside
// every workspace and outside the page's file scope (the host's own commands read and write
// them), so no watch reaches them: the window reads them again when it takes the focus, and once
// a second while it is shown. A read is one small host call; a file nobody changed is not parsed
// again, and nothing is taken in while the user types in a field.

/** How often a shown window reads the per-user files again. */
export const USER_FILES_POLL_MS = 1000;

export interface UserFilesFollow {
  takeInSettings(): Promise<void>;
  /** The templates file's text, or null when it does not exist. */
  readTemplates(): Promise<string | null>;
  /** Lists the templates again into the window's lists. */
  relistTemplates(): Promise<void>;
  typing(): boolean;
}

/** Starts following; returns the stop. */
export function followUserFiles(deps: UserFilesFollow, page: Window = window): () => void {
  let running = false;
  let templatesText: string | null | undefined;
  const look = async () => {
    if (running || page.document.hidden || deps.typing()) return;
    running = true;
    try {
      await deps.takeInSettings().catch(() => undefined);
      const text = await deps.readTemplates().catch(() => templatesText);
      // The first read is the lists' own start; only a later change is listed again.
      if (templatesText !== undefined && text !== templatesText) await deps.relistTemplates().catch(() => undefined);
      templatesText = text;
    } finally {
      running = false;
    }
  };
  const onFocus = () => void look();
  page.addEventListener("focus", onFocus);
  const timer = page.setInterval(() => void look(), USER_FILES_POLL_MS);
  void look();
  return () => {
    page.removeEventListener("focus", onFocus);
    page.clearInterval(timer);
  };
}
