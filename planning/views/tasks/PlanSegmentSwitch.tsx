import { usePlanSegmentStore } from "../../../ui/stores";
import { Icon } from "../../../ui/shell/icons";
import type { PlanSegment } from "../../../ui/stores/navigation";

const SEGMENTS: ReadonlyArray<{ segment: PlanSegment; label: string; icon: string }> = [
  { segment: "tasks", label: "Tasks", icon: "square-check" },
  { segment: "bugs", label: "Bugs", icon: "alert-triangle" },
];

/** Switches the tasks tool between the Tasks list and the Bugs list. */
export function PlanSegmentSwitch() {
  const segment = usePlanSegmentStore((state) => state.segment);
  const set = usePlanSegmentStore((state) => state.set);
  return (
    <span className="plan-segment" role="group" aria-label="Planning segment">
      {SEGMENTS.map((item) => (
        <button
          key={item.segment}
          type="button"
          className={`btn btn-outline${segment === item.segment ? " on" : ""}`}
          aria-pressed={segment === item.segment}
          data-tip={item.label}
          onClick={() => set(item.segment)}
        >
          <Icon name={item.icon} size={13} /> {item.label}
        </button>
      ))}
    </span>
  );
}
