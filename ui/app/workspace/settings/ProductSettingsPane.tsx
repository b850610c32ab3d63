import type { ComponentType } from "react";
import { sortProducts, type Product } from "../../../../planning";
import type { Dialogs } from "../../../shell/useDialogs";

export interface ProductBlockProps {
  productId: string;
  workspacePath: string;
  confirm: Dialogs["confirm"];
  onDocsChanged(): void;
}

export interface DangerZoneProps {
  productId: string;
  workspacePath: string;
  confirm: Dialogs["confirm"];
  onDelete(product: Product): boolean | Promise<boolean>;
}

/** The three blocks the Product section stacks; their owners build them. */
export interface ProductBlocks {
  ProductSettingsSection: ComponentType<ProductBlockProps>;
  ConnectedFoldersSection: ComponentType<ProductBlockProps>;
  DangerZone: ComponentType<DangerZoneProps>;
}

/** The active product, else the first by order; null when there is none. */
export function paneProduct(products: readonly Product[], activeProductId: string | null): Product | null {
  const sorted = sortProducts(products);
  return sorted.find((p) => p.id === activeProductId) ?? sorted[0] ?? null;
}

/** What the workspace shell tells the settings about its products. */
export interface ProductPaneInputs {
  products: readonly Product[];
  activeProductId: string | null;
  workspacePath: string | null;
  confirm: Dialogs["confirm"];
  /** The shell's product delete flow; a completed delete closes the modal. */
  onDeleteProduct(product: Product): boolean | Promise<boolean>;
  /** Reloads the document and folder lists after a block moved or imported documents. */
  onDocsChanged(): void;
}

export function ProductSettingsPane(props: ProductPaneInputs & { blocks?: ProductBlocks }) {
  const { workspacePath, blocks } = props;
  if (!workspacePath) return <p className="muted">Open a project to manage its product.</p>;
  const product = paneProduct(props.products, props.activeProductId);
  if (!product) return <p className="muted">No products yet.</p>;
  if (!blocks) return <p className="muted">Product settings are not available in this build.</p>;
  const shared = { productId: product.id, workspacePath, confirm: props.confirm, onDocsChanged: props.onDocsChanged };
  const { ProductSettingsSection, ConnectedFoldersSection, DangerZone } = blocks;
  // Keyed by product so each block starts afresh when the chosen product changes.
  return (
    <div className="settings-section product-settings-pane" key={product.id}>
      <ProductSettingsSection {...shared} />
      <hr className="settings-rule" />
      <ConnectedFoldersSection {...shared} />
      <DangerZone productId={product.id} workspacePath={workspacePath} confirm={props.confirm} onDelete={props.onDeleteProduct} />
    </div>
  );
}
