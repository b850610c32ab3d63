// The release a pack belongs to, as a chip on cards and table rows.
import type { Release } from "../../planning";
import { Icon } from "../../ui/shell/icons";

export function ReleaseChip({ release }: { release: Release | undefined }) {
  if (!release) {
    return (
      <span className="feature-rel-chip needs-release">
        <Icon name="alert-triangle" size={12} /> No release
      </span>
    );
  }
  return (
    <span className="feature-rel-chip">
      <Icon name="rocket" size={12} /> v{release.version}
    </span>
  );
}
