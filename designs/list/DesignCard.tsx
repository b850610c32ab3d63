// One pack in the gallery: a button that opens the pack's page.
import type { Release } from "../../planning";
import { Icon } from "../../ui/shell/icons";
import type { DesignPack } from "../model/records";
import { designDate, plural } from "./packRules";
import { ReleaseChip } from "./ReleaseChip";

export function DesignCard({ pack, release, onOpen }: { pack: DesignPack; release: Release | undefined; onOpen: () => void }) {
  return (
    <button type="button" className="design-card" data-tip="Open design" onClick={onOpen}>
      <span className="design-card-thumb">
        <Icon name="monitor" size={28} />
      </span>
      <span className="design-card-title">
        <span className="design-card-name" style={{ overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>
          {pack.name}
        </span>
        {pack.number && <span className="design-card-tag">{pack.number}</span>}
      </span>
      <span className="design-card-meta">
        <ReleaseChip release={release} />
        <span className="design-card-files">
          <Icon name="file" size={12} /> {plural(pack.files.length, "file")}
        </span>
        <span className="design-card-date" style={{ marginLeft: "auto" }}>
          {designDate(pack.createdAt)}
        </span>
      </span>
    </button>
  );
}
