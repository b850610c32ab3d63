import type { Priority } from "../../model/records";
import { knownPriority, priorityDotColors, priorityTips } from "./display";

/** The priority as a coloured dot; a button when it can be cycled. */
export function PriorityDot({ priority, onClick }: { priority: Priority | string; onClick?(): void }) {
  const shown = knownPriority(priority);
  const tip = priorityTips[shown];
  const style = { background: priorityDotColors[shown] };
  if (!onClick) return <span className="priority-dot" style={style} data-tip={tip} aria-label={tip} role="img" />;
  return (
    <button
      type="button"
      className="priority-dot is-button"
      style={style}
      data-tip={tip}
      aria-label={tip}
      onClick={(e) => {
        e.stopPropagation();
        onClick();
      }}
    />
  );
}
