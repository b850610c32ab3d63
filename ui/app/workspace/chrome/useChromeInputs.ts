// The store-derived inputs of the top strip and the status line, in one place for the shell.
import { useMemo } from "react";
import { useNotificationFeed, useReleaseSummary } from "../../../../overviews";
import { canSyncAll, chromeSummary, runningJobCount, type ChromeSummary } from "./chromeText";
import { useProductsStore } from "../../../../planning";
import { useRunJobStore } from "../../../../ai";

export interface ChromeInputs extends ChromeSummary {
  unreadCount: number;
  activeJobs: number;
  canSync: boolean;
}

export function useChromeInputs(): ChromeInputs {
  const summary = useReleaseSummary();
  const { unread } = useNotificationFeed();
  const activeJobs = useRunJobStore((s) => runningJobCount(s.jobs));
  const products = useProductsStore((s) => s.items);
  const derived = useMemo(() => chromeSummary(summary), [summary]);
  const canSync = useMemo(() => canSyncAll(products), [products]);
  return { ...derived, unreadCount: unread, activeJobs, canSync };
}
