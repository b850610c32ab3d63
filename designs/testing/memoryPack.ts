// A pack record over in-memory files, for the tests. Test-only.
import { designFileKind, designPackFilePath, type DesignPack } from "../model/records";

export const TEST_WORKSPACE = "/ws";

/**
 * A pack listing `files`; `read` serves them at their pack paths (and `unlisted` files, which are
 * on "disk" but not in the record) and records every path asked for in `reads`.
 */
export function memoryPack(files: Record<string, string>, extra: Partial<DesignPack> = {}, unlisted: Record<string, string> = {}) {
  const pack: DesignPack = {
    id: "p1",
    name: "Pack",
    files: Object.keys(files).map((name, i) => ({ id: `f${i}`, name, type: designFileKind(name) })),
    createdAt: 0,
    updatedAt: 0,
    ...extra,
  };
  const disk = new Map<string, string>();
  for (const [name, text] of Object.entries({ ...files, ...unlisted })) disk.set(designPackFilePath(TEST_WORKSPACE, pack.id, name), text);
  const reads: string[] = [];
  const read = async (path: string) => {
    reads.push(path);
    const text = disk.get(path);
    if (text === undefined) throw new Error(`ENOENT: ${path}`);
    return text;
  };
  return { pack, read, reads };
}
