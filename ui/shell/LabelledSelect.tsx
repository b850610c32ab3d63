// A compact select with its name written beside it, as the send controls show it: two of their
// choices read "Default (Settings)" until one is picked, so each needs its name on screen.
export interface LabelledSelectProps {
  /** The accessible name. */
  label: string;
  /** The name shown beside the select, when it differs from `label`. */
  caption?: string;
  title?: string;
  value: string;
  options: ReadonlyArray<{ value: string; label: string }>;
  onChange(value: string): void;
}

export function LabelledSelect(props: LabelledSelectProps) {
  return (
    <label className="foot-field">
      <span className="foot-field-label">{props.caption ?? props.label}</span>
      <select className="input-select sm" aria-label={props.label} title={props.title} value={props.value} onChange={(e) => props.onChange(e.target.value)}>
        {props.options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </label>
  );
}
