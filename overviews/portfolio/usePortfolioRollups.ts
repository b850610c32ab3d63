// Rollups of the listed projects: the open workspace from its live stores, every other project
// read from disk once per page visit and cached until the page closes or a refresh.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useDocsStore } from "../../documents";
import type { Feature, Release, Task } from "../../planning";
import { useServices, type Services } from "../../ui/stores/services";
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";
import { useWorkspaceStore } from "../../ui/stores";
import type { Idea } from "../ideas/ideas";
import { emptyRollupSource, loadingRollup, projectRollup, type ProjectRollup, type RollupSource } from "./rollups";
import { useFeaturesStore, useReleasesStore, useTasksStore } from "../../planning";
import { useIdeasStore } from "../stores";

/**
 * Reads one other project's lists. A failed document listing only drops the documents; any
 * other failed read gives the whole project no data, so half-read figures never show.
 */
export async function readRollupSource(services: Services, path: string): Promise<RollupSource> {
  try {
    const [tasks, releases, features, inbox, designs, docs] = await Promise.all([
      services.tasks.load(path),
      services.releases.load(path),
      services.features.load(path),
      services.inbox.load(path),
      services.designs.load(path),
      services.docs.listDocs(path).catch(() => []),
    ]);
    return {
      tasks: tasks as Task[],
      releases: releases as Release[],
      features: features as Feature[],
      inbox: inbox as Idea[],
      designs,
      docs,
    };
  } catch {
    return emptyRollupSource;
  }
}

const NO_DESIGNS: readonly unknown[] = [];

/** The open workspace's six lists as they stand in memory; its design packs are handed in. */
function useLiveSource(designs: readonly unknown[]): RollupSource {
  const tasks = useTasksStore((s) => s.items);
  const releases = useReleasesStore((s) => s.items);
  const features = useFeaturesStore((s) => s.items);
  const inbox = useIdeasStore((s) => s.items);
  const docs = useDocsStore((s) => s.docs);
  return useMemo(
    () => ({
      tasks,
      releases,
      features,
      inbox,
      designs,
      docs,
    }),
    [tasks, releases, features, inbox, designs, docs],
  );
}

export interface PortfolioRollups {
  rollups: ProjectRollup[];
  loading: boolean;
  refresh(): void;
}

/** `designPacks`: the open workspace's design packs, as the window's composition gives them. */
export function usePortfolioRollups(projects: readonly WorkspaceRef[], designPacks: readonly unknown[] = NO_DESIGNS): PortfolioRollups {
  const services = useServices();
  const currentPath = useWorkspaceStore((s) => s.workspace?.path ?? null);
  const live = useLiveSource(designPacks);
  const [cache, setCache] = useState<ReadonlyMap<string, RollupSource>>(() => new Map());
  const [outstanding, setOutstanding] = useState(false);
  const [refreshes, setRefreshes] = useState(0);
  const cacheRef = useRef(cache);
  // Only the run holding the latest token may change state; every start and every cleanup
  // moves the token on, which abandons whatever run was still out.
  const tokenRef = useRef(0);

  const pathsKey = JSON.stringify(projects.map((p) => p.path));

  useEffect(() => {
    const token = ++tokenRef.current;
    const paths: string[] = JSON.parse(pathsKey);
    const missing = paths.filter((path) => path !== currentPath && !cacheRef.current.has(path));
    if (missing.length === 0) {
      setOutstanding(false);
      return;
    }
    setOutstanding(true);
    void Promise.all(missing.map((path) => readRollupSource(services, path))).then((sources) => {
      if (token !== tokenRef.current) return;
      const next = new Map(cacheRef.current);
      missing.forEach((path, i) => next.set(path, sources[i]));
      cacheRef.current = next;
      setCache(next);
      setOutstanding(false);
    });
    return () => {
      tokenRef.current++;
    };
  }, [pathsKey, currentPath, refreshes, services]);

  const refresh = useCallback(() => {
    cacheRef.current = new Map();
    setCache(cacheRef.current);
    setRefreshes((n) => n + 1);
  }, []);

  const rollups = useMemo(
    () =>
      projects.map((project) => {
        if (project.path === currentPath) return projectRollup(project, live);
        const source = cache.get(project.path);
        return source ? projectRollup(project, source) : loadingRollup(project);
      }),
    [projects, currentPath, live, cache],
  );

  return { rollups, loading: outstanding || rollups.some((r) => r.loading), refresh };
}
