// The window's list of the open workspace's design packs, created once; the workspace load fills it.
import { createCollectionStore } from "../ui/stores/collections";
import type { DesignPack } from "./model/records";

export const useDesignPackStore = createCollectionStore<DesignPack>();
