// The `services` namespaces the documents own.
import type { Doc } from "./model/doc";
import type { DocsService } from "./service/docsService";
import type { SearchService } from "./search/searchService";
import type { ProjectStorage } from "./storage/projectStorage";
import type { FolderSyncEngine } from "./sync/folderSyncEngine";

/** The generated map document, over the prompt cards as the file holds them. */
export interface FlowDocGenerator {
  regenerate(workspacePath: string, docs: readonly Doc[], cards: readonly Record<string, unknown>[]): Promise<Doc | null>;
}

declare module "../ui/stores/services" {
  interface Services {
    docs: DocsService;
    project: ProjectStorage;
    connection: FolderSyncEngine;
    /** Full-text search over the documents. */
    search: SearchService;
    flow: FlowDocGenerator;
  }
}
