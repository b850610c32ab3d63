// Record builders shared by the sync tests.
import type { ConnectedFolder, Product } from "../../planning/model/records";

export const folder = (over: Partial<ConnectedFolder> = {}): ConnectedFolder => ({
  id: "f1",
  sourcePath: "/src/docs",
  name: "docs",
  mount: "",
  ...over,
});

export const product = (over: Partial<Product> = {}): Product => ({
  id: "p1",
  name: "App",
  slug: "app",
  color: "",
  order: 0,
  status: "active",
  createdAt: 0,
  docRoot: "",
  ...over,
});
