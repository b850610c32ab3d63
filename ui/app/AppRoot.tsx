// The window's root: keeps the appearance applied, shows the toast, and asks the user what to do
// when the settings file cannot be read. The launcher and the workspace shell render here.
import { useEffect, useRef } from "react";
import { useShallow } from "zustand/react/shallow";
import { errorText } from "../shell/errorText";
import { ToastHost } from "../shell/Toast";
import { useDialogs, type Dialogs } from "../shell/useDialogs";
import { applyTheme } from "../styles/theme";
import { onSettingsProblem, settingsStorage, useAppearanceStore, useToastStore, type SettingsProblem } from "../stores";

/** Applies all eight appearance fields on mount and whenever one changes. */
export function useAppliedAppearance(): void {
  const look = useAppearanceStore(
    useShallow((s) => ({
      theme: s.theme,
      accent: s.accent,
      uiScale: s.uiScale,
      docScale: s.docScale,
      editorFontSize: s.editorFontSize,
      editorFontFamily: s.editorFontFamily,
      editorLineHeight: s.editorLineHeight,
      reduceMotion: s.reduceMotion,
    })),
  );
  useEffect(() => {
    const { theme, accent, ...options } = look;
    applyTheme(theme, accent, options);
  }, [look]);
}

/**
 * An unreadable `settings.json` is never replaced behind the user's back: this window writes
 * nothing until the user agrees to start fresh, and the old text stays inside the new file.
 */
export async function askAboutSettings(problem: SettingsProblem, confirm: Dialogs["confirm"]): Promise<void> {
  const toast = useToastStore.getState();
  if (problem.kind === "unreadable") {
    toast.error(`Couldn't read your settings (${problem.error}). Changes in this window won't be saved.`);
    return;
  }
  toast.error("Your settings file couldn't be read. Nothing was changed.");
  const fresh = await confirm({
    title: "Settings file can't be read",
    message:
      "Vantrel couldn't read settings.json, so this window is using default settings and saving nothing. " +
      "Start fresh settings? The unreadable text is kept inside the new file under “settings.json.corrupt-…”.",
    confirmLabel: "Start fresh",
    danger: true,
  });
  if (!fresh) {
    toast.show("Settings left as they are; changes in this window won't be saved.", "history");
    return;
  }
  try {
    await settingsStorage.replaceUnparsable();
    toast.show("Fresh settings saved; the unreadable text was kept.");
  } catch (err) {
    toast.error(errorText(err));
  }
}

export function AppRoot({ isSecondaryWindow, initialWorkspacePath }: { isSecondaryWindow: boolean; initialWorkspacePath: string | null }) {
  useAppliedAppearance();
  const { confirm, dialogNode } = useDialogs();
  // Asked once per window, also across the development double mount.
  const asked = useRef(false);

  useEffect(() => {
    const ask = (problem: SettingsProblem) => {
      if (asked.current) return;
      asked.current = true;
      void askAboutSettings(problem, confirm);
    };
    const stop = onSettingsProblem(ask);
    const known = settingsStorage.problem();
    if (known) ask(known);
    return stop;
  }, [confirm]);

  return (
    <div className="frame-root" data-secondary={isSecondaryWindow ? "1" : undefined}>
      <div className="frame-card">
        <div className="frame-eyebrow">Vantrel</div>
        <h2>Workspace</h2>
        <p>
          {initialWorkspacePath
            ? `This window was opened for ${initialWorkspacePath}; workspaces open once the launcher is available.`
            : "The launcher and workspace views are not available yet."}
        </p>
      </div>
      <ToastHost store={useToastStore} />
      {dialogNode}
    </div>
  );
}
