// The planning folder's components that the composition root draws inside its own pages, loaded
// with those pages (the contribution's `parts`) and never with the first window load.
export { DangerZone } from "./products/DangerZone";
export { ProductSettingsSection } from "./products/ProductSettingsSection";
export { BugsView } from "./views/bugs/BugsView";
export { TaskDetail } from "./views/tasks/TaskDetail";
