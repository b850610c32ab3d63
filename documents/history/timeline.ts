import type { GitLogEntry, HistoryItem, Snapshot } from "./records";

/**
 * Snapshots and commits in one list, newest first. The sort is stable and the
 * snapshots go in first, so on equal times a snapshot stays ahead of a commit.
 */
export function historyTimeline(snapshots: readonly Snapshot[], commits: readonly GitLogEntry[]): HistoryItem[] {
  const items: HistoryItem[] = [
    ...snapshots.map(
      (snap): HistoryItem => ({
        id: `snap:${snap.timestamp}`,
        kind: "snapshot",
        timestamp: snap.timestamp,
        summary: snap.summary || "Snapshot",
        meta: "auto-snapshot",
        content: snap.content,
      }),
    ),
    ...commits.map(
      (commit): HistoryItem => ({
        id: `commit:${commit.hash}`,
        kind: "commit",
        timestamp: commit.timestamp,
        summary: commit.message,
        meta: `${commit.author} · ${commit.hash.slice(0, 7)}`,
        hash: commit.hash,
      }),
    ),
  ];
  return items.sort((a, b) => b.timestamp - a.timestamp);
}
