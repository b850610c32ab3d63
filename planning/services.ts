// The `services` namespaces of the planning records' files.
import type { ListStore, ProductStore } from "../ui/stores/services";
import type { Bugfix, Feature, Product, Release, Task } from "./model/records";

declare module "../ui/stores/services" {
  interface Services {
    products: ProductStore<Product>;
    tasks: ListStore<Task>;
    releases: ListStore<Release>;
    features: ListStore<Feature>;
    bugfixes: ListStore<Bugfix>;
  }
}
