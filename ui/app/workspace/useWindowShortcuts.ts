// The window's shortcuts, wherever the focus is and also over overlays.
import { useEffect } from "react";
import { shortcutFor } from "../../frame/nav";
import { useAppearanceStore, useHelpStore, useRouteStore } from "../../stores";
import type { SpaceId } from "../../stores/spaces";

export interface ShortcutActions {
  save(): void;
  flipPalette(): void;
  newFile(): void;
  toggleSettings(): void;
  toggleLibrary(): void;
  toggleInspector(): void;
  selectSpace(space: SpaceId): void;
}

/** Listens while `actions` stays the same object; a new one takes the listener's place. */
export function useWindowShortcuts(actions: ShortcutActions): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutFor(event, useRouteStore.getState().route);
      if (!action) return;
      event.preventDefault();
      const look = useAppearanceStore.getState();
      switch (action.kind) {
        case "zoom-in":
          return look.setDocScale(look.docScale + 0.1);
        case "zoom-out":
          return look.setDocScale(look.docScale - 0.1);
        case "zoom-reset":
          return look.setDocScale(1);
        case "help":
          return useHelpStore.getState().show();
        case "save":
          return actions.save();
        case "palette":
          return actions.flipPalette();
        case "new-file":
          return actions.newFile();
        case "settings":
          return actions.toggleSettings();
        case "library":
          return actions.toggleLibrary();
        case "inspector":
          return actions.toggleInspector();
        case "space":
          return actions.selectSpace(action.space);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [actions]);
}
