// The rules and the import flow behind the "Add design" dialog: which releases a pack may be tied
// to, when the form is complete, and how a picked source becomes a stored pack.
import { sortReleases, type Release } from "../../planning";
import type { DesignFile, DesignPack } from "../model/records";
import type { DesignPackService } from "../service/designService";

/** The non-archived releases of the active product in release order; none without a product. */
export function offeredReleases(releases: readonly Release[], productId: string | null | undefined): Release[] {
  if (!productId) return [];
  return sortReleases(releases.filter((r) => r.productId === productId && !r.archived));
}

/** The given release, else the product's focus release, when it is offered; else none (""). */
export function initialDesignRelease(
  offered: readonly Release[],
  initialReleaseId: string | null | undefined,
  focusReleaseId: string | null | undefined,
): string {
  const wanted = initialReleaseId || focusReleaseId;
  return wanted && offered.some((r) => r.id === wanted) ? wanted : "";
}

export function isDesignFormComplete(form: { name: string; releaseId: string }): boolean {
  return form.name.trim() !== "" && form.releaseId !== "";
}

export function releaseOptionLabel(release: Pick<Release, "version" | "name">): string {
  return release.name ? `v${release.version} · ${release.name}` : `v${release.version}`;
}

/** The record in the order the file keeps its fields; empty optional fields are left out. */
export function newDesignPack(fields: {
  id: string;
  productId?: string | null;
  releaseId: string;
  name: string;
  tag?: string;
  files: DesignFile[];
  now: number;
}): DesignPack {
  const tag = fields.tag?.trim() ?? "";
  return {
    id: fields.id,
    ...(fields.productId ? { productId: fields.productId } : {}),
    releaseId: fields.releaseId,
    name: fields.name.trim(),
    ...(tag ? { number: tag } : {}),
    files: fields.files,
    createdAt: fields.now,
    updatedAt: fields.now,
  };
}

export interface AddDesignDeps {
  pickDirectory(title: string): Promise<string | null>;
  /** Absent where there is no file dialog. */
  pickFiles?(options: { title?: string; multiple?: boolean }): Promise<string[]>;
  designService: Pick<DesignPackService, "importFolder" | "importZip">;
  designs: { saveAll(workspacePath: string, items: readonly DesignPack[]): Promise<void> };
  store: { getState(): { items: readonly DesignPack[]; setItems(items: DesignPack[]): void } };
  newId?(): string;
  now?(): number;
  /** Told how many importable files of the folder were links, which the import leaves out. */
  onLinksLeftOut?(count: number): void;
}

/**
 * Asks for the source, imports it into a new pack folder, then adds the record to the store and
 * saves the whole list, waiting for the write. Resolves null when the user picked nothing. A
 * failed save leaves the record in the store (the next good save writes it) and rejects.
 */
export async function addDesignFromSource(
  deps: AddDesignDeps,
  request: {
    source: "folder" | "zip";
    workspacePath: string;
    productId?: string | null;
    releaseId: string;
    name: string;
    tag?: string;
  },
): Promise<DesignPack | null> {
  let path: string | null;
  if (request.source === "folder") {
    path = await deps.pickDirectory("Choose design folder");
  } else {
    const picked = deps.pickFiles ? await deps.pickFiles({ title: "Choose zip file", multiple: false }) : [];
    path = picked[0] ?? null;
  }
  if (!path) return null;

  const id = deps.newId?.() ?? crypto.randomUUID();
  const files =
    request.source === "folder"
      ? await deps.designService.importFolder(request.workspacePath, id, path, { linksLeftOut: deps.onLinksLeftOut })
      : await deps.designService.importZip(request.workspacePath, id, path);
  const pack = newDesignPack({ ...request, id, files, now: deps.now?.() ?? Date.now() });
  const items = [...deps.store.getState().items, pack];
  deps.store.getState().setItems(items);
  await deps.designs.saveAll(request.workspacePath, items);
  return pack;
}
