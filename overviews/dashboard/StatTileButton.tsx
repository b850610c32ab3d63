// A summary tile that navigates; without an action it is shown disabled.
import { StatTileContent, type StatTileProps } from "../portfolio/StatTile";

export function StatTileButton({ onClick, ...tile }: StatTileProps & { onClick?: () => void }) {
  return (
    <button type="button" className="stat-tile" disabled={!onClick} onClick={onClick}>
      <StatTileContent {...tile} />
    </button>
  );
}
