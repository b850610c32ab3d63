/** An on/off switch; a disabled one is always on. */
export function SettingsSwitch(props: { on: boolean; disabled?: boolean; label: string; onChange(on: boolean): void }) {
  const { on, disabled = false } = props;
  return (
    <button
      type="button"
      role="switch"
      className="settings-switch"
      aria-checked={on}
      aria-label={props.label}
      disabled={disabled}
      data-tip={disabled ? "Always on" : on ? "Turn off" : "Turn on"}
      onClick={() => {
        if (!disabled) props.onChange(!on);
      }}
    >
      <span className="settings-switch-knob" />
    </button>
  );
}
