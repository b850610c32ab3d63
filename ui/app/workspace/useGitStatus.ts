// The workspace's git branch and uncommitted changes for the status line and the commit dialog.
import { useCallback, useEffect, useRef, useState } from "react";
import type { Doc, GitStatusEntry } from "../../../documents";

interface GitReads {
  gitChanges(workspacePath: string): Promise<GitStatusEntry[]>;
  gitBranch(workspacePath: string): Promise<string | null>;
}

/**
 * Read again when the workspace or the document list changes (a save can turn a clean file into
 * a change) and after `reread`, e.g. a commit; each read is applied as it arrives, a failed one
 * leaves the last value.
 */
export function useGitStatus(git: GitReads, path: string, docs: readonly Doc[]) {
  const [changes, setChanges] = useState<GitStatusEntry[]>([]);
  const [branch, setBranch] = useState<string | null>(null);
  const [tick, setTick] = useState(0);
  const mounted = useRef(true);
  useEffect(() => () => void (mounted.current = false), []);
  useEffect(() => {
    void Promise.resolve()
      .then(() => git.gitChanges(path))
      .then((next) => mounted.current && setChanges(next), () => undefined);
    void Promise.resolve()
      .then(() => git.gitBranch(path))
      .then((next) => mounted.current && setBranch(next), () => undefined);
  }, [git, path, docs, tick]);
  const reread = useCallback(() => setTick((n) => n + 1), []);
  return { changes, branch, reread };
}
