// Full screen of a planning view: a class on the view's root, left with Escape.
import { useEffect, useState } from "react";
import { Icon } from "../../../ui/shell/icons";

/** While on and `escapeLeaves` holds (no dialog of the view is open), Escape turns it off. */
export function useFullScreen(escapeLeaves: boolean) {
  const [on, setOn] = useState(false);
  useEffect(() => {
    if (!on || !escapeLeaves) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") setOn(false);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [on, escapeLeaves]);
  return { on, toggle: () => setOn(!on) };
}

export function FullScreenButton({ on, onToggle }: { on: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      className="btn btn-ghost icon-only"
      aria-pressed={on}
      aria-label={on ? "Exit full screen" : "Full screen"}
      data-tip={on ? "Exit full screen (Esc)" : "Full screen"}
      onClick={onToggle}
    >
      <Icon name={on ? "minimize" : "maximize"} size={14} />
    </button>
  );
}
