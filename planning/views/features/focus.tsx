// The focus star of features: which feature the product is working on, kept in the focus
// store that the top bar's resolver also writes.
import type { ActiveContextState } from "../../focus/activeContext";
import type { Feature } from "../../model/records";
import { Icon } from "../../../ui/shell/icons";
import { stopThen } from "./controls";
import { activeContextStore } from "../../../ui/app/workspace/windowFlows";

type FocusOps = Pick<ActiveContextState, "feature" | "setFeature" | "setRelease">;

/**
 * Clearing the star hands the feature choice back to the automatic rule, with the feature's
 * release as focus release; starring pins the feature's release and then the feature. A
 * feature without a release cannot be starred.
 */
export function toggleFeatureFocus(focus: FocusOps, productId: string | null, feature: Feature): void {
  if (productId === null) return;
  const releaseId = feature.releaseId ?? null;
  if (focus.feature(productId) === feature.id) {
    focus.setFeature(productId, null, releaseId, { auto: true });
    return;
  }
  if (releaseId === null) return;
  focus.setRelease(productId, releaseId, { auto: false });
  focus.setFeature(productId, feature.id, releaseId, { auto: false });
}

/** The focus store of this window. */
export const useFocusStore = () => activeContextStore();

export function focusStarTip(hasRelease: boolean, focused: boolean): string {
  if (!hasRelease) return "Assign a release to focus this feature";
  return focused ? "Focused feature — click to clear" : "Focus this feature";
}

export function FocusStar(props: { focused: boolean; hasRelease: boolean; size: number; onToggle: () => void }) {
  const { focused, hasRelease } = props;
  const label = focused ? "Focused feature — click to clear" : "Focus this feature";
  return (
    <button
      type="button"
      className={`focus-star sm${focused ? " on" : ""}`}
      aria-pressed={focused}
      aria-label={label}
      data-tip={focusStarTip(hasRelease, focused)}
      disabled={!hasRelease}
      onClick={stopThen(props.onToggle)}
    >
      <Icon name="star" size={props.size} style={focused ? { fill: "currentColor" } : undefined} />
    </button>
  );
}
