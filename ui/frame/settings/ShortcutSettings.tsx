import { SettingsGroupTitle } from "./SettingsField";
import { shortcutTable } from "./settingsTables";
import { keyLabel } from "../../shell/keyNames";

/** Describes the keys only; the keys themselves are handled by the navigation and the menu. */
export function ShortcutSettings() {
  return (
    <div className="settings-section shortcut-settings">
      <p className="settings-hint">Shortcuts are shown with the keys of this computer.</p>
      {shortcutTable.map((g) => (
        <section key={g.group} className="settings-block">
          <SettingsGroupTitle>{g.group}</SettingsGroupTitle>
          {g.rows.map((r) => (
            <div key={r.keys} className="settings-row shortcut-row">
              <span>{r.action}</span>
              <kbd className="kbd">{keyLabel(r.keys)}</kbd>
            </div>
          ))}
        </section>
      ))}
    </div>
  );
}
