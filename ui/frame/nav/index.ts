export { NavigationRail } from "./NavigationRail";
export { NoProductView } from "./NoProductView";
export { shortcutFor, type KeyLike, type ShortcutAction } from "./keys";
export { createNavigation, type Navigation, type NavigationDeps, type PromptsTab } from "./navigation";
export { applyProductChange, type PlaceDoc, type ProductChangeDeps } from "./productNav";
