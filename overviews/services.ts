// The `services` namespace of the ideas' file.
import type { ListStore } from "../ui/stores/services";
import type { Idea } from "./ideas/ideas";

declare module "../ui/stores/services" {
  interface Services {
    inbox: ListStore<Idea>;
  }
}
