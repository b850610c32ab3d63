// The designs list of the active product: a gallery grouped by release, or a flat table, and the
// way into the add dialog.
import { useMemo, useState, type ComponentType } from "react";
import { releaseStatusLabels } from "../../planning";
import { Icon } from "../../ui/shell/icons";
import { NoProductView } from "../../ui/frame/nav";
import { releaseOptionLabel } from "../add/addDesign";
import { DesignCard } from "./DesignCard";
import { useActiveProductId, useDesignPacks, useDesignPacksLoaded, useReleaseRecords } from "./designData";
import { designCountsLine, designDate, designGroups, newestFirst, packRelease, productDesigns } from "./packRules";
import { ReleaseChip } from "./ReleaseChip";

/** The add dialog as the designs list opens it: with no preset release. */
export type AddDesignDialogComponent = ComponentType<{ onClose: () => void; initialReleaseId?: string }>;

export function DesignsView({
  onOpenDesign,
  addDialog: AddDialog,
}: {
  onOpenDesign?: (packId: string) => void;
  /** The "Add design" dialog; the button opens it. */
  addDialog?: AddDesignDialogComponent;
}) {
  const productId = useActiveProductId();
  const allPacks = useDesignPacks();
  const loaded = useDesignPacksLoaded();
  const allReleases = useReleaseRecords();
  const [mode, setMode] = useState<"gallery" | "table">("gallery");
  const [adding, setAdding] = useState(false);
  const { packs, releases } = useMemo(
    () => productDesigns(allPacks, allReleases, productId ?? ""),
    [allPacks, allReleases, productId],
  );
  const groups = useMemo(() => designGroups(packs, releases), [packs, releases]);

  if (!productId) return <NoProductView eyebrow="Build" title="Designs" />;
  const open = (id: string) => onOpenDesign?.(id);

  return (
    <div className="tool-view" data-view="DesignsView">
      <div className="tool-scroll">
        <div className="tool-inner wide">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">Build</div>
              <h1 className="tool-title">Designs</h1>
              <p className="tool-sub">{designCountsLine(packs, releases)}</p>
            </div>
          </div>
          <div className="rel-toolbar">
            <div className="segset grouped">
              <button type="button" className={mode === "gallery" ? "on" : ""} data-tip="Gallery view" onClick={() => setMode("gallery")}>
                <Icon name="layout-grid" size={14} /> Gallery
              </button>
              <button type="button" className={mode === "table" ? "on" : ""} data-tip="Table view" onClick={() => setMode("table")}>
                <Icon name="list" size={14} /> Table
              </button>
            </div>
            <button type="button" className="btn btn-primary" onClick={() => setAdding(true)}>
              <Icon name="plus" size={14} /> Add design
            </button>
          </div>
          {packs.length === 0 && !loaded ? (
            <p className="tool-empty-line" role="status">Loading designs…</p>
          ) : packs.length === 0 ? (
            <div className="tool-empty">
              <Icon name="monitor" size={28} />
              <p>No designs yet. Import a mockup set with “Add design”.</p>
            </div>
          ) : mode === "gallery" ? (
            <div className="design-sections">
              {groups.map((group) => (
                <section key={group.release?.id ?? ""} className="design-section">
                  <div className="design-section-head">
                    {group.release ? (
                      <>
                        <Icon name="rocket" size={14} />
                        <span className="design-section-title">{releaseOptionLabel(group.release)}</span>
                        <span className={`rel-status-pill status-${group.release.status}`}>{releaseStatusLabels[group.release.status]}</span>
                      </>
                    ) : (
                      <>
                        <Icon name="alert-triangle" size={14} />
                        <span className="design-section-title muted">No release</span>
                      </>
                    )}
                    <span className="design-section-count" style={{ marginLeft: "auto" }}>
                      {group.packs.length}
                    </span>
                  </div>
                  <div className="design-grid" style={{ display: "grid", gridTemplateColumns: "repeat(auto-fill, minmax(220px, 1fr))" }}>
                    {group.packs.map((pack) => (
                      <DesignCard key={pack.id} pack={pack} release={group.release ?? undefined} onOpen={() => open(pack.id)} />
                    ))}
                  </div>
                </section>
              ))}
            </div>
          ) : (
            <div className="design-table" role="table">
              <div className="design-table-head" role="row">
                {["Design", "Release", "Tag", "Files", "Added"].map((h) => (
                  <span key={h} role="columnheader">
                    {h}
                  </span>
                ))}
              </div>
              {newestFirst(packs).map((pack) => (
                <button key={pack.id} type="button" className="design-table-row" role="row" onClick={() => open(pack.id)}>
                  <span role="cell">
                    <Icon name="monitor" size={14} /> {pack.name}
                  </span>
                  <span role="cell">
                    <ReleaseChip release={packRelease(pack, releases)} />
                  </span>
                  <span role="cell">{pack.number || "—"}</span>
                  <span role="cell">{pack.files.length.toLocaleString("en-US")}</span>
                  <span role="cell">{designDate(pack.createdAt)}</span>
                </button>
              ))}
            </div>
          )}
        </div>
      </div>
      {adding && AddDialog && <AddDialog onClose={() => setAdding(false)} />}
    </div>
  );
}
