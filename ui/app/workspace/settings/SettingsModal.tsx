// The application's one settings window. It is mounted only while open, so every opening starts
// from its initial section; the stores keep every value and there is no Save or Cancel.
import { useState, type ReactNode, useRef } from "react";
import { useModalFocus } from "../../../shell/useModalFocus";
import type { StoreApi, UseBoundStore } from "zustand";
import { Icon } from "../../../shell/icons";
import { useEscapeKey } from "../../../shell/useEscapeKey";
import {
  AboutSection,
  AppearanceSettings,
  NotificationSettings,
  SETTINGS_SECTIONS,
  ShortcutSettings,
  startSection,
  type NotificationGroups,
  type NotificationSwitches,
  type SettingsSectionId,
} from "../../../frame/settings";
import { ProductSettingsPane, type ProductBlocks, type ProductPaneInputs } from "./ProductSettingsPane";

/** Sections whose bodies other folders build; the shell hands them in. */
export interface SettingsSlots {
  notifications?: { store: UseBoundStore<StoreApi<NotificationSwitches>>; groups: NotificationGroups };
  /** `AiIntegrationsSettings` with its stores. */
  ai?: ReactNode;
  /** `LibrarySettingsSection`. */
  library?: ReactNode;
  productBlocks?: ProductBlocks;
}

export interface SettingsModalProps extends ProductPaneInputs {
  onClose(): void;
  /** A section id; anything else opens Appearance. */
  initialSection: string | null;
  slots?: SettingsSlots;
}

function Missing({ what }: { what: string }) {
  return <p className="muted">{what} settings are not available in this build.</p>;
}

function SectionBody({ id, props }: { id: SettingsSectionId; props: SettingsModalProps }) {
  const slots = props.slots ?? {};
  switch (id) {
    case "appearance":
      return <AppearanceSettings />;
    case "notifications":
      return slots.notifications ? (
        <NotificationSettings store={slots.notifications.store} groups={slots.notifications.groups} />
      ) : (
        <Missing what="Notification" />
      );
    case "shortcuts":
      return <ShortcutSettings />;
    case "ai":
      return slots.ai ? <>{slots.ai}</> : <Missing what="AI integration" />;
    case "library":
      return slots.library ? <>{slots.library}</> : <Missing what="Library" />;
    case "products":
      return (
        <ProductSettingsPane {...props} blocks={slots.productBlocks} />
      );
    case "about":
      return <AboutSection />;
  }
}

export function SettingsModal(props: SettingsModalProps) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  const [section, setSection] = useState<SettingsSectionId>(() => startSection(props.initialSection));
  useEscapeKey(props.onClose);
  return (
    <div className="scrim center" onClick={props.onClose}>
      <div ref={modal}
        className="settings-modal"
        role="dialog"
        aria-modal="true"
        aria-label="Settings"
        onClick={(e) => e.stopPropagation()}
      >
        <header className="settings-head">
          <div>
            <div className="settings-eyebrow">Preferences</div>
            <h2 className="settings-title">Settings</h2>
          </div>
          <button type="button" className="btn btn-ghost" onClick={props.onClose}>
            Close
          </button>
        </header>
        <div className="settings-body">
          <nav className="settings-nav" aria-label="Settings sections">
            {SETTINGS_SECTIONS.map((s) => (
              <button
                key={s.id}
                type="button"
                className={s.id === section ? "on" : undefined}
                aria-current={s.id === section ? "page" : undefined}
                onClick={() => setSection(s.id)}
              >
                <Icon name={s.icon} size={17} />
                {s.label}
              </button>
            ))}
          </nav>
          <section className="settings-content">
            <SectionBody id={section} props={props} />
          </section>
        </div>
      </div>
    </div>
  );
}
