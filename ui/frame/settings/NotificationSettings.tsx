import type { StoreApi, UseBoundStore } from "zustand";
import { SettingsSwitch } from "../../shell/SettingsSwitch";
import { SettingsGroupTitle } from "./SettingsField";

/** What this section needs of the notification store: one switch per event kind. */
export interface NotificationSwitches {
  events: Record<string, boolean>;
  setEvent(kind: string, on: boolean): void;
}

export type NotificationGroups = ReadonlyArray<{ title: string; events: ReadonlyArray<{ kind: string; label: string }> }>;

/** A kind missing from the stored map counts as on, the store's default. */
export function NotificationSettings(props: { store: UseBoundStore<StoreApi<NotificationSwitches>>; groups: NotificationGroups }) {
  const events = props.store((s) => s.events);
  const setEvent = props.store((s) => s.setEvent);
  return (
    <div className="settings-section notification-settings">
      {props.groups.map((g) => (
        <section key={g.title} className="settings-block">
          <SettingsGroupTitle>{g.title}</SettingsGroupTitle>
          {g.events.map((e) => (
            <div key={e.kind} className="settings-row">
              <span>{e.label}</span>
              <SettingsSwitch on={events[e.kind] !== false} onChange={(on) => setEvent(e.kind, on)} label={e.label} />
            </div>
          ))}
        </section>
      ))}
    </div>
  );
}
