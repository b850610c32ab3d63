import { useEffect, useSyncExternalStore, type ReactNode } from "react";
import { clearTokenEncoderCache, loadTokenEncoder, onTokenCountsSettled, releaseTokenEncoder, tokenCountsSettled } from "./tokenCounter";

// Views shown that count. The encoder keeps the pieces it has merged (tens of megabytes after a
// few hundred documents); once the last counting view closes nothing reads them until one opens.
let countingViews = 0;

/**
 * How long the encoder itself stays once no view counts. Its table is some 20 MB of the page
 * and building it again takes a second, so a view closed and opened again soon after finds it
 * in; a workspace left alone holds it no longer than this.
 */
export const ENCODER_KEPT_MS = 10_000;
let release: ReturnType<typeof setTimeout> | null = null;

function stopRelease(): void {
  if (release !== null) clearTimeout(release);
  release = null;
}

/**
 * Whether counts are final (`tokenCountsSettled`). While `needed`, a view that is about to count
 * starts the encoder's load, and draws again once it has ended; when the last such view goes,
 * the encoder lets go of its cache of merged pieces.
 */
export function useTokenCounts(needed = true): boolean {
  const settled = useSyncExternalStore(onTokenCountsSettled, tokenCountsSettled);
  useEffect(() => {
    if (needed && !settled) void loadTokenEncoder().catch(() => undefined);
  }, [needed, settled]);
  useEffect(() => {
    if (!needed) return;
    countingViews += 1;
    stopRelease();
    return () => {
      countingViews -= 1;
      if (countingViews > 0) return;
      clearTokenEncoderCache();
      stopRelease();
      release = setTimeout(() => {
        release = null;
        if (countingViews === 0) releaseTokenEncoder();
      }, ENCODER_KEPT_MS);
    };
  }, [needed]);
  return settled;
}

/** The line a view shows in place of its counts until they are final. */
export function CountingTokens() {
  return (
    <p className="empty-hint" role="status" aria-busy="true">
      Counting tokens…
    </p>
  );
}

/** Its children once counts are final; until then the line that says the view is counting. */
export function TokenCounts({ children }: { children: ReactNode }) {
  return useTokenCounts() ? <>{children}</> : <CountingTokens />;
}
