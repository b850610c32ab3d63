import { useId, type ReactNode } from "react";

/** One labelled row of a settings section; `children` gets the id that labels the control. */
export function SettingsField(props: { label: string; hint?: ReactNode; children(id: string): ReactNode }) {
  const id = useId();
  return (
    <div className="settings-field">
      <label className="settings-label" htmlFor={id}>
        {props.label}
      </label>
      <div className="settings-control">{props.children(id)}</div>
      {props.hint && <p className="settings-hint">{props.hint}</p>}
    </div>
  );
}

/** A small upper-case heading over a block of rows. */
export function SettingsGroupTitle({ children }: { children: ReactNode }) {
  return <h4 className="settings-group-title">{children}</h4>;
}
