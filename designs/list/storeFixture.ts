// The shared stores as the design views' tests set them up: an open workspace with an active
// product, and its packs and releases. Test-only.
import type { Release } from "../../planning";
import { useActiveProductStore, useWorkspaceStore } from "../../ui/stores";
import type { DesignPack } from "../model/records";
import { useDesignPackStore } from "../stores";
import { useReleasesStore } from "../../planning";

export const WS = "/ws";
export const PRODUCT = "prod";

export const testRelease = (id: string, version: string, order: number, extra: Partial<Release> = {}) =>
  ({ id, productId: PRODUCT, version, status: "planned", items: [], createdAt: 0, order, ...extra }) as Release;

export function seedDesignStores(packs: DesignPack[], releases: Release[]): void {
  useDesignPackStore.getState().setItems(packs);
  useReleasesStore.getState().setItems(releases);
}

export const storedPacks = () => useDesignPackStore.getState().items;

export function openTestWorkspace(): void {
  useWorkspaceStore.setState({ workspace: { path: WS, name: "ws" } });
  useActiveProductStore.setState({ byWorkspace: { [WS]: PRODUCT } });
}

export function resetDesignStores(): void {
  useDesignPackStore.getState().reset();
  useReleasesStore.getState().reset();
  useActiveProductStore.setState({ byWorkspace: {} });
  useWorkspaceStore.setState({ workspace: null });
}
