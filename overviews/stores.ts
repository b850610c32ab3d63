// The window's list of the open workspace's ideas, created once; the workspace load fills it.
import { createCollectionStore } from "../ui/stores/collections";
import type { Idea } from "./ideas/ideas";

export const useIdeasStore = createCollectionStore<Idea>();
