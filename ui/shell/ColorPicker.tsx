import { useCallback, useState } from "react";
import { NEUTRALS, parseHexColor, safeCssColor, SPECTRUM, THEME_PALETTE } from "./colors";
import { Icon } from "./icons";
import { PickerOverlay } from "./icons";

function Section({ title, colors, columns, value, onPick }: {
  title: string;
  colors: readonly string[];
  columns: number;
  value: string;
  onPick(color: string): void;
}) {
  return (
    <section>
      <div className="color-section">{title}</div>
      <div className="color-grid" style={{ gridTemplateColumns: `repeat(${columns}, minmax(18px, 1fr))` }}>
        {colors.map((color) => (
          <button
            key={color}
            type="button"
            className={`color-cell${color === value ? " on" : ""}`}
            style={{ background: color }}
            data-tip={color}
            aria-label={color}
            onClick={() => onPick(color)}
          >
            {color === value && <Icon name="check" size={12} />}
          </button>
        ))}
      </div>
    </section>
  );
}

export function ColorPicker({ value, onPick, onClose }: { value: string; onPick(color: string): void; onClose(): void }) {
  const [custom, setCustom] = useState("");
  const parsed = parseHexColor(custom);
  const preview = parsed ?? safeCssColor(value) ?? "transparent";

  return (
    <PickerOverlay kind="color-picker" label="Choose a color" onClose={onClose}>
      <div className="color-picker-head">
        <b>Choose a color</b>
        <span className="spacer" />
        <button type="button" className="btn btn-ghost" onClick={onClose}>
          Close
        </button>
      </div>
      <div className="color-picker-body">
        <Section title="Theme palette" colors={THEME_PALETTE} columns={13} value={value} onPick={onPick} />
        <Section title="Neutrals" colors={NEUTRALS} columns={16} value={value} onPick={onPick} />
        <Section title="Spectrum" colors={SPECTRUM} columns={10} value={value} onPick={onPick} />
      </div>
      <div className="color-picker-foot">
        <span className="pf-swatch" style={{ width: 26, height: 26, background: preview }} />
        <input
          className="input"
          spellCheck={false}
          value={custom}
          placeholder="Custom hex — #4f46e5"
          onChange={(e) => setCustom(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === "Enter" && parsed) onPick(parsed);
          }}
        />
        <button type="button" className="btn btn-outline" disabled={!parsed} onClick={() => parsed && onPick(parsed)}>
          Use
        </button>
      </div>
    </PickerOverlay>
  );
}

/** The form field that shows a colour and opens the picker. */
export function ColorField({ value, onChange, label = "Choose color" }: { value: string; onChange(color: string): void; label?: string }) {
  const [open, setOpen] = useState(false);
  const close = useCallback(() => setOpen(false), []);
  return (
    <>
      <button type="button" className="picker-field" aria-haspopup="dialog" onClick={() => setOpen(true)}>
        <span className="pf-swatch" style={{ background: safeCssColor(value) ?? "transparent" }} />
        <span className="pf-label">{label}</span>
        <Icon name="chevron-down" size={14} className="pf-caret" />
      </button>
      {open && (
        <ColorPicker
          value={value}
          onPick={(color) => {
            onChange(color);
            close();
          }}
          onClose={close}
        />
      )}
    </>
  );
}
