import { useCallback, useState } from "react";
import { Icon } from "./Icon";
import { IconPicker } from "./IconPicker";

/** The form field that shows an icon choice (or the letter glyph) and opens the picker. */
export function IconField({ value, letter, onChange }: { value: string; letter: string; onChange(name: string): void }) {
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);
  return (
    <>
      <button type="button" className="picker-field" aria-haspopup="dialog" onClick={() => setOpen(true)}>
        <span className="pf-swatch pf-glyph">
          {value ? <Icon name={value} size={15} /> : <b>{letter ? letter.toUpperCase() : "?"}</b>}
        </span>
        <span className="pf-label">{value || "Letter glyph"}</span>
        <Icon name="chevron-down" size={14} className="pf-caret" />
      </button>
      {open && (
        <IconPicker
          value={value || null}
          onPick={(name) => {
            onChange(name);
            close();
          }}
          onClear={() => {
            onChange("");
            close();
          }}
          onClose={close}
        />
      )}
    </>
  );
}
