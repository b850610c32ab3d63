// The product ports over the window's products store and `services.products`.
import type { Product } from "../model/records";
import type { Services } from "../../ui/app/services";
import type { ProductFileRecord } from "../../ui/stores/files";
import { useProductsStore } from "../../ui/stores";
import type { ProductPorts } from "./productSettings";

export function productPorts(services: Pick<Services, "products">, toast: ProductPorts["toast"]): ProductPorts {
  return {
    products: () => useProductsStore.getState().items as unknown as Product[],
    upsert: (product) => useProductsStore.getState().upsert(product as unknown as ProductFileRecord),
    saveAll: (ws, products) => services.products.saveAll(ws, products as unknown as ProductFileRecord[]),
    toast,
  };
}
