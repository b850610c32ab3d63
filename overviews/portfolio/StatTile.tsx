// One figure of a summary row: an icon chip, the value, its label and an optional hint.
import { Icon } from "../../ui/shell/icons";
import { tintBackground } from "./tables";

export interface StatTileProps {
  value: number | string;
  label: string;
  icon: string;
  tint: string;
  hint?: string;
}

/** The inside of a tile, shared by the plain tile and the dashboard's clickable one. */
export function StatTileContent({ value, label, icon, tint, hint }: StatTileProps) {
  return (
    <>
      <span className="stat-ic" style={{ background: tintBackground(tint), color: tint }}>
        <Icon name={icon} size={18} />
      </span>
      <span className="stat-num">{typeof value === "number" ? value.toLocaleString("en-US") : value}</span>
      <span className="stat-label">{label}</span>
      {hint !== undefined && hint !== "" && <span className="stat-hint">{hint}</span>}
    </>
  );
}

export function StatTile(props: StatTileProps) {
  return (
    <div className="stat-tile" style={{ cursor: "default" }}>
      <StatTileContent {...props} />
    </div>
  );
}
