// Writes a window still owes the disk (an edit inside its autosave pause). They must land before
// the window closes or its page goes away, which the host and the page's own unload ask for.

type Flush = () => Promise<unknown>;

const flushes = new Set<Flush>();

/** Adds a flush to run before the window goes; the returned function takes it back. */
export function addPendingWrites(flush: Flush): () => void {
  flushes.add(flush);
  return () => {
    flushes.delete(flush);
  };
}

/** Runs every flush at once; resolves when all have ended, a failed one included. */
export async function flushPendingWrites(): Promise<void> {
  // Each runs up to its first wait right here, so a write started from an unload is on its way
  // before the page is gone.
  await Promise.allSettled([...flushes].map(async (flush) => flush()));
}
