import { useEffect } from "react";
import type { ToastStore } from "../stores/memoryStores";
import { Icon } from "./icons/Icon";

/** How long a toast stays after it was last set. */
export const TOAST_MS = 2600;

/** The visible pill: icon, a space, then the message. */
export function Toast({ message, icon = "check" }: { message: string; icon?: string }) {
  return (
    <div className="toast" role="status" aria-live="polite">
      <Icon name={icon} size={16} className="tk" /> {message}
    </div>
  );
}

/** Shows the store's toast and clears it 2,600 ms after it was last set. */
export function ToastHost({ store }: { store: ToastStore }) {
  const toast = store((s) => s.toast);
  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => store.getState().clear(), TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast, store]);
  return toast ? <Toast message={toast.message} icon={toast.icon} /> : null;
}
