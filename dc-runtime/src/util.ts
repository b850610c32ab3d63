// Small helpers several modules share.

/** An error's message, or the thrown value as text. */
export function messageOf(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}

/** The percent-decoded path, or the path itself when it does not decode. */
export function decodePath(p: string): string {
  try {
    return decodeURIComponent(p);
  } catch {
    return p;
  }
}

/** Where the runtime adds elements to the head; a page written without one uses its root. */
export function headOf(doc: Document): Element {
  return doc.head ?? doc.documentElement;
}

/** Runs a logic hook; a failing hook is reported and otherwise ignored. */
export function reportErrors(run: () => void): void {
  try {
    run();
  } catch (err) {
    console.error(err);
  }
}
