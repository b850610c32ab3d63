// The shared stores as the design views' tests set them up: an open workspace with an active
// product, and its packs and releases. Test-only.
import type { Release } from "../../planning";
import { useActiveProductStore, useDesignPackStore, useReleasesStore, useWorkspaceStore, type WorkspaceRecord } from "../../ui/stores";
import type { DesignPack } from "../model/records";

export const WS = "/ws";
export const PRODUCT = "prod";

export const testRelease = (id: string, version: string, order: number, extra: Partial<Release> = {}) =>
  ({ id, productId: PRODUCT, version, status: "planned", items: [], createdAt: 0, order, ...extra }) as Release;

export function seedDesignStores(packs: DesignPack[], releases: Release[]): void {
  useDesignPackStore.getState().setItems(packs as unknown as WorkspaceRecord[]);
  useReleasesStore.getState().setItems(releases as unknown as WorkspaceRecord[]);
}

export const storedPacks = () => useDesignPackStore.getState().items as unknown as DesignPack[];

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
