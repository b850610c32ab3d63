import { useState } from "react";
import { useServices } from "../../stores/services";
import { useAppearanceStore, useStorageSettingsStore, useToastStore } from "../../stores";
import { errorText } from "../../shell/errorText";
import type { ComposerPlacement, DateFormat } from "../../stores/appearance";
import { ACCENTS, EDITOR_FONT_SIZE, LINE_HEIGHTS, THEMES, UI_SCALE, safeFontFamily } from "../../styles/theme";
import { SettingsField } from "./SettingsField";
import { SettingsSwitch } from "../../shell/SettingsSwitch";
import { editorFontChoices } from "./settingsTables";

const CUSTOM = "__custom__";
// Comparisons against the bounds allow for the store's rounding.
const EPS = 1e-9;

function Stepper(props: {
  value: string;
  lessLabel: string;
  lessName: string;
  moreLabel: string;
  moreName: string;
  atMin: boolean;
  atMax: boolean;
  onLess(): void;
  onMore(): void;
  onReset?: () => void;
}) {
  return (
    <div className="settings-stepper">
      <button type="button" className="btn btn-outline" aria-label={props.lessName} data-tip={props.lessLabel} disabled={props.atMin} onClick={props.onLess}>
        A−
      </button>
      <span className="settings-stepper-value">{props.value}</span>
      <button type="button" className="btn btn-outline" aria-label={props.moreName} data-tip={props.moreLabel} disabled={props.atMax} onClick={props.onMore}>
        A+
      </button>
      {props.onReset && (
        <button type="button" className="btn btn-ghost settings-reset" onClick={props.onReset}>
          Reset
        </button>
      )}
    </div>
  );
}

/** The "Editor font" row: a list of known faces, or a typed name in custom mode. */
function EditorFontField() {
  const family = useAppearanceStore((s) => s.editorFontFamily);
  const setFamily = useAppearanceStore((s) => s.setEditorFontFamily);
  const listed = editorFontChoices.some((c) => c.value === family);
  // Custom mode lasts until a listed entry is chosen, even while the typed text happens to
  // match a listed name, so the field never vanishes under the user's hands.
  const [customChosen, setCustomChosen] = useState(!listed);
  const [typed, setTyped] = useState(family);
  const custom = customChosen || !listed;
  const [focusField, setFocusField] = useState(false);

  return (
    <SettingsField
      label="Editor font"
      hint="Type the exact name of any font installed on your computer. It falls back to the bundled mono font if not found."
    >
      {(id) => (
        <>
          <select
            id={id}
            value={custom ? CUSTOM : family}
            onChange={(e) => {
              const value = e.target.value;
              if (value === CUSTOM) {
                setCustomChosen(true);
                setTyped(family);
                setFocusField(true);
                return;
              }
              setCustomChosen(false);
              setFamily(value);
            }}
          >
            {editorFontChoices.map((c) => (
              <option key={c.label} value={c.value}>
                {c.label}
              </option>
            ))}
            <option value={CUSTOM}>Custom…</option>
          </select>
          {custom && (
            <input
              className="input settings-font-input"
              aria-label="Custom editor font"
              autoFocus={focusField}
              spellCheck={false}
              placeholder="Font name installed on your computer"
              value={typed}
              style={{ fontFamily: safeFontFamily(family) ? `'${safeFontFamily(family)}', var(--font-mono)` : "var(--font-mono)" }}
              onChange={(e) => {
                setTyped(e.target.value);
                setFamily(e.target.value.trim());
              }}
            />
          )}
        </>
      )}
    </SettingsField>
  );
}

function StorageField() {
  const services = useServices();
  const base = useStorageSettingsStore((s) => s.defaultStorageBase);
  const setBase = useStorageSettingsStore((s) => s.setDefaultStorageBase);
  const choose = async () => {
    const picked = await services.pickDirectory("Choose the default storage location");
    if (picked) setBase(picked);
  };
  return (
    <div className="settings-field">
      <span className="settings-label">Default storage location</span>
      <div className="settings-control settings-storage">
        {base ? (
          <code className="settings-path" data-tip={base}>
            {base}
          </code>
        ) : (
          <span className="muted">Documents/.vantrel (default)</span>
        )}
        <button type="button" className="btn btn-outline" onClick={() => void choose().catch((err: unknown) => useToastStore.getState().error(errorText(err)))}>
          Choose…
        </button>
        {base && (
          <button type="button" className="btn btn-ghost" onClick={() => setBase(null)}>
            Reset
          </button>
        )}
      </div>
      <p className="settings-hint">Where new projects propose putting their storage folder.</p>
    </div>
  );
}

/** The Appearance section: every control writes its store at once. */
export function AppearanceSettings() {
  const s = useAppearanceStore();
  const accentSwatch = ACCENTS.find((a) => a.id === s.accent)?.swatch ?? ACCENTS[0].swatch;
  const themeGroups = [
    { label: "Dark", themes: THEMES.filter((t) => t.dark) },
    { label: "Light", themes: THEMES.filter((t) => !t.dark) },
  ];
  const fontSizeDefault = EDITOR_FONT_SIZE.default;

  return (
    <div className="settings-section appearance-settings">
      <SettingsField label="Theme">
        {(id) => (
          <select id={id} value={s.theme} onChange={(e) => s.setTheme(e.target.value)}>
            {themeGroups.map((g) => (
              <optgroup key={g.label} label={g.label}>
                {g.themes.map((t) => (
                  <option key={t.id} value={t.id}>
                    {t.label}
                  </option>
                ))}
              </optgroup>
            ))}
          </select>
        )}
      </SettingsField>

      <div className="settings-field">
        <span className="settings-label">Text size</span>
        <Stepper
          value={`${Math.round(s.uiScale * 100)}%`}
          lessLabel="Smaller"
          lessName="Smaller text"
          moreLabel="Bigger"
          moreName="Bigger text"
          atMin={s.uiScale <= UI_SCALE.min + EPS}
          atMax={s.uiScale >= UI_SCALE.max - EPS}
          onLess={() => s.setUiScale(s.uiScale - UI_SCALE.step)}
          onMore={() => s.setUiScale(s.uiScale + UI_SCALE.step)}
          onReset={s.uiScale !== UI_SCALE.default ? () => s.setUiScale(UI_SCALE.default) : undefined}
        />
        <p className="settings-hint">
          Scales menus, buttons, and labels across the app. The source editor has its own size below.
        </p>
      </div>

      <SettingsField label="Dates" hint="How target and due dates show across releases, features, and tasks.">
        {(id) => (
          <select id={id} value={s.dateFormat} onChange={(e) => s.setDateFormat(e.target.value as DateFormat)}>
            <option value="exact">Exact day — e.g. “Jun 25”</option>
            <option value="relative">Relative — e.g. “in 13 days”</option>
          </select>
        )}
      </SettingsField>

      <SettingsField label="Accent" hint="The Context Composer keeps its reserved indigo.">
        {(id) => (
          <div className="settings-accent">
            <span className="settings-swatch" aria-hidden="true" style={{ background: accentSwatch }} />
            <select id={id} value={s.accent} onChange={(e) => s.setAccent(e.target.value)}>
              {ACCENTS.map((a) => (
                <option key={a.id} value={a.id}>
                  {a.label}
                </option>
              ))}
            </select>
          </div>
        )}
      </SettingsField>

      <SettingsField label="Context Composer">
        {(id) => (
          <select
            id={id}
            value={s.composerPlacement}
            onChange={(e) => s.setComposerPlacement(e.target.value as ComposerPlacement)}
          >
            <option value="modal">Modal</option>
            <option value="dock">Side dock</option>
          </select>
        )}
      </SettingsField>

      <EditorFontField />

      <div className="settings-field">
        <span className="settings-label">Editor font size</span>
        <Stepper
          value={`${s.editorFontSize}px`}
          lessLabel="Smaller"
          lessName="Smaller"
          moreLabel="Bigger"
          moreName="Bigger"
          atMin={s.editorFontSize <= EDITOR_FONT_SIZE.min}
          atMax={s.editorFontSize >= EDITOR_FONT_SIZE.max}
          onLess={() => s.setEditorFontSize(s.editorFontSize - EDITOR_FONT_SIZE.step)}
          onMore={() => s.setEditorFontSize(s.editorFontSize + EDITOR_FONT_SIZE.step)}
          onReset={s.editorFontSize !== fontSizeDefault ? () => s.setEditorFontSize(fontSizeDefault) : undefined}
        />
        <p className="settings-hint">{`${EDITOR_FONT_SIZE.min}–${EDITOR_FONT_SIZE.max}px for the source editor.`}</p>
      </div>

      <SettingsField label="Editor line height">
        {(id) => (
          <select id={id} value={String(s.editorLineHeight)} onChange={(e) => s.setEditorLineHeight(Number(e.target.value))}>
            {LINE_HEIGHTS.map((l) => (
              <option key={l.value} value={String(l.value)}>
                {`${l.label} · ${l.value}`}
              </option>
            ))}
          </select>
        )}
      </SettingsField>

      <StorageField />

      <div className="settings-field settings-switch-row">
        <div>
          <span className="settings-label">Reduce motion</span>
          <p className="settings-hint">Turn off transitions and animations across the app.</p>
        </div>
        <SettingsSwitch on={s.reduceMotion} onChange={s.setReduceMotion} label="Reduce motion" />
      </div>
    </div>
  );
}
