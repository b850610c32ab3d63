// The product ports over the window's products store and `services.products`.
import type { Services } from "../../ui/stores/services";
import type { ProductPorts } from "./productSettings";
import { useProductsStore } from "../stores";

export function productPorts(services: Pick<Services, "products">, toast: ProductPorts["toast"]): ProductPorts {
  return {
    products: () => useProductsStore.getState().items,
    upsert: (product) => useProductsStore.getState().upsert(product),
    saveAll: (ws, products) => services.products.saveAll(ws, products),
    toast,
  };
}
