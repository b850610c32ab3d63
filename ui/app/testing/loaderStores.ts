// Empty stores for a workspace load in tests, with the three the test watches handed in. Test-only.
import { createDocsStore, createTrashStore } from "../../../documents";
import { createPromptCardStore, createRunRecordStore } from "../../../ai";
import { createCollectionStore } from "../../stores/collections";
import type { LoaderStores } from "../workspaceLoader";

export function emptyLoaderStores(watched: Pick<LoaderStores, "activeProduct" | "workspace" | "toast">): LoaderStores {
  return {
    docs: createDocsStore(),
    prompts: createPromptCardStore(),
    runs: createRunRecordStore(),
    trash: createTrashStore(),
    products: createCollectionStore(),
    ideas: createCollectionStore(),
    tasks: createCollectionStore(),
    releases: createCollectionStore(),
    features: createCollectionStore(),
    bugfixes: createCollectionStore(),
    designs: createCollectionStore(),
    ...watched,
  };
}
