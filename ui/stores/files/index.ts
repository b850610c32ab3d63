// What the subsystems use of the workspace's JSON files: the .vantrel folder they write beside
// and the shape every product file shares. The stores over these files stand in ../index.ts.
export { makeVantrelFolder, type FolderFs } from "./jsonFile";
export type { ProductFileRecord } from "./productFiles";
