import { useEffect } from "react";
import { Icon } from "../../../ui/shell/icons";

/** The full-screen toggle of the planning pages. */
export function FullScreenButton({ on, onToggle }: { on: boolean; onToggle(): void }) {
  const label = on ? "Exit full screen" : "Full screen";
  return (
    <button
      type="button"
      className={`btn btn-icon btn-outline${on ? " on" : ""}`}
      aria-pressed={on}
      aria-label={label}
      data-tip={on ? "Exit full screen (Esc)" : "Full screen"}
      onClick={onToggle}
    >
      <Icon name={on ? "minimize" : "maximize"} size={14} />
    </button>
  );
}

/** Escape leaves full screen, except while `blocked` (an open dialog takes that Escape). */
export function useLeaveFullScreen(on: boolean, blocked: boolean, leave: () => void): void {
  useEffect(() => {
    if (!on || blocked) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") leave();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [on, blocked, leave]);
}
