/** An on/off switch; a disabled switch cannot be changed and says so in its tooltip. */
export function SettingsSwitch(props: { on: boolean; onChange(on: boolean): void; disabled?: boolean; label?: string }) {
  const { on, disabled = false } = props;
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={props.label}
      className={on ? "switch on" : "switch"}
      disabled={disabled}
      data-tip={disabled ? "Always on" : on ? "Turn off" : "Turn on"}
      onClick={() => {
        if (!disabled) props.onChange(!on);
      }}
    >
      <span className="knob" />
    </button>
  );
}
