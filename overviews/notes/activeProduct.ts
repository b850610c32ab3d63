// The open workspace and its active product, as the capture views read them.
import type { Product } from "../../planning";
import { useActiveProductStore, useWorkspaceStore } from "../../ui/stores";
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";
import { useProductsStore } from "../../planning";

export interface ActiveProduct {
  workspace: WorkspaceRef | null;
  /** Null while the workspace has no active product. */
  productId: string | null;
  /** The record of that id; null when none matches. */
  product: Product | null;
}

export function useActiveProduct(): ActiveProduct {
  const workspace = useWorkspaceStore((s) => s.workspace);
  const productId = useActiveProductStore((s) => (workspace ? s.activeId(workspace.path) : null));
  const products = useProductsStore((s) => s.items);
  const product = productId === null ? null : products.find((p) => p.id === productId) ?? null;
  return { workspace, productId, product };
}

/** Records of a hand-made list (a fixture) as the typed stores take them. */
export function asStoreItems<S>(items: readonly object[]): S[] {
  return items as unknown as S[];
}
