import { useEffect } from "react";
import { TOAST_MS, type ToastStore } from "../stores/memoryStores";
import { Icon } from "../shell/icons";

export { TOAST_MS };

/** The visible pill: icon, a space, then the message. */
export function Toast({ message, icon = "check" }: { message: string; icon?: string }) {
  return (
    <div className="toast" role="status" aria-live="polite">
      <Icon name={icon} size={16} className="tk" /> {message}
    </div>
  );
}

/**
 * Shows the store's toast and clears it 2,600 ms after it was last set. Failures that a later
 * toast replaced too soon stand above it until their own time is up.
 */
export function ToastHost({ store }: { store: ToastStore }) {
  const toast = store((s) => s.toast);
  const held = store((s) => s.held);
  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => store.getState().clear(), TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast, store]);
  useEffect(() => {
    if (held.length === 0) return;
    const next = Math.min(...held.map((h) => h.until));
    const timer = setTimeout(() => store.getState().expireHeld(), Math.max(0, next - Date.now()));
    return () => clearTimeout(timer);
  }, [held, store]);
  if (held.length === 0) return toast ? <Toast message={toast.message} icon={toast.icon} /> : null;
  return (
    <div className="toast-stack">
      {held.map((h) => (
        <Toast key={h.id} message={h.message} icon={h.icon} />
      ))}
      {toast ? <Toast message={toast.message} icon={toast.icon} /> : null}
    </div>
  );
}
