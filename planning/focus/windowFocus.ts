// This window's focus store: one per window, kept in the window's settings.
import { settingsStorage } from "../../ui/stores";
import { createActiveContextStore, type ActiveContextStore } from "./activeContext";

let focus: ActiveContextStore | null = null;

/** The focus release and feature per product; created on first use, so tests can avoid it. */
export function activeContextStore(): ActiveContextStore {
  focus ??= createActiveContextStore({ storage: settingsStorage });
  return focus;
}
