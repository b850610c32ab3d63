// The `services` namespaces of the design packs.
import type { ListStore } from "../ui/stores/services";
import type { DesignPack } from "./model/records";
import type { DesignPackService } from "./service/designService";

declare module "../ui/stores/services" {
  interface Services {
    designService: DesignPackService;
    designs: ListStore<DesignPack>;
  }
}
