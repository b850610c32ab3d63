// Loaded only through a dynamic import: every icon of the package, keyed by its module file.
import type { IconNode } from "./iconLibrary";

export const ICON_MODULES = import.meta.glob<IconNode>("/node_modules/lucide/dist/esm/icons/*.mjs", {
  eager: true,
  import: "default",
});
