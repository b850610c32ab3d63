import { useEffect, useSyncExternalStore, type ReactNode } from "react";
import { loadTokenEncoder, onTokenCountsSettled, tokenCountsSettled } from "./tokenCounter";

/**
 * Whether counts are final (`tokenCountsSettled`). While `needed`, a view that is about to count
 * starts the encoder's load, and draws again once it has ended.
 */
export function useTokenCounts(needed = true): boolean {
  const settled = useSyncExternalStore(onTokenCountsSettled, tokenCountsSettled);
  useEffect(() => {
    if (needed && !settled) void loadTokenEncoder().catch(() => undefined);
  }, [needed, settled]);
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
