// The products that come into being outside the workspace load: the one product of a new
// project, and the one first-release onboarding makes for a workspace without any.
import type { ConnectedFolder, Product } from "../model/records";
import { nextProductOrder, productDocRoot, productSlug, setFolderOfRole, uniqueProductSlug } from "../rules/products";
import { THEME_PALETTE } from "../../ui/shell/colors";

/** A new project's only product; each chosen folder is attached after it was imported. */
export function newProjectProduct(input: {
  name: string;
  color: string;
  id: string;
  now: number;
  folders?: ReadonlyArray<{ folder: ConnectedFolder; role: "project" | "docs" }>;
}): Product {
  const name = input.name.trim();
  const slug = uniqueProductSlug(productSlug(name), []);
  let product: Product = {
    id: input.id,
    name,
    slug,
    color: input.color,
    order: nextProductOrder([]),
    status: "active",
    createdAt: input.now,
    docRoot: productDocRoot(slug),
  };
  for (const { folder, role } of input.folders ?? []) product = setFolderOfRole(product, folder, role);
  return product;
}

export interface OnboardingStep {
  /** The product to make active. */
  activeId: string;
  /** Present when the workspace had no product: save it with the others. */
  created?: Product;
}

/**
 * What onboarding does once the products store is loaded: nothing while a product is active;
 * the first product in store order when none is; a new product when there are none.
 */
export function onboardingStep(input: {
  products: readonly Product[];
  activeId: string | null;
  workspaceName: string;
  id: string;
  now: number;
}): OnboardingStep | null {
  const { products, activeId } = input;
  if (activeId !== null && products.some((product) => product.id === activeId)) return null;
  if (products.length > 0) return { activeId: products[0].id };
  const slug = uniqueProductSlug(productSlug(input.workspaceName), products);
  const created: Product = {
    id: input.id,
    name: input.workspaceName.trim() || "Product",
    slug,
    color: THEME_PALETTE[0],
    order: nextProductOrder(products),
    status: "active",
    createdAt: input.now,
    docRoot: productDocRoot(slug),
  };
  return { activeId: created.id, created };
}
