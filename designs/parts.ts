// The design packs' components that the composition root draws inside its own pages, loaded with
// those pages (the contribution's `parts`) and never with the first window load.
export { AddDesignDialog } from "./add/AddDesignDialog";
