import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useModalFocus } from "../useModalFocus";
import { Icon } from "./Icon";
import { searchIcons, useIconLibrary } from "./iconLibrary";
import { useWindowEscape } from "../useEscapeKey";

export const ICON_PICKER_LIMIT = 300;

/** Closes on Escape before anything underneath hears it (the picker opens over dialogs). */
export function useCaptureEscape(onClose: () => void): void {
  useWindowEscape((event) => {
    event.stopPropagation();
    event.preventDefault();
    onClose();
  }, true);
}

/**
 * The scrim and panel of a picker: above dialogs, Escape closes only the picker, and a scrim
 * click closes it without reaching the dialog underneath.
 */
export function PickerOverlay({ kind, label, onClose, children }: {
  kind: "icon-picker" | "color-picker";
  label: string;
  onClose(): void;
  children: ReactNode;
}) {
  const modal = useRef<HTMLDivElement>(null);
  useModalFocus(modal);
  useCaptureEscape(onClose);
  return (
    <div
      className={`scrim center ${kind}-scrim`}
      onClick={(e) => {
        e.stopPropagation();
        onClose();
      }}
    >
      <div ref={modal} className={kind} role="dialog" aria-modal="true" aria-label={label} onClick={(e) => e.stopPropagation()}>
        {children}
      </div>
    </div>
  );
}

export function IconPicker({
  value,
  onPick,
  onClear,
  onClose,
}: {
  value?: string | null;
  onPick(name: string): void;
  onClear?(): void;
  onClose(): void;
}) {
  const lib = useIconLibrary();
  const [query, setQuery] = useState("");
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);

  const matches = useMemo(() => (lib ? searchIcons(lib, query) : []), [lib, query]);
  const shown = matches.slice(0, ICON_PICKER_LIMIT);

  return (
    <PickerOverlay kind="icon-picker" label="Choose an icon" onClose={onClose}>
      <div className="icon-picker-head">
        <div className="palette-input">
          <Icon name="search" size={16} />
          <input
            ref={input}
            value={query}
            placeholder="Search icons — try a name or keyword (e.g. launch, chart, lock)"
            onChange={(e) => setQuery(e.target.value)}
          />
        </div>
        {onClear && (
          <button type="button" className="btn btn-ghost" onClick={onClear}>
            Use letter
          </button>
        )}
        <button type="button" className="btn btn-ghost" onClick={onClose}>
          Close
        </button>
      </div>
      <div className="icon-picker-grid">
        {!lib ? (
          <div className="empty-hint">Loading icons…</div>
        ) : shown.length === 0 ? (
          <div className="empty-hint">No icons match “{query.trim()}”.</div>
        ) : (
          shown.map((name) => (
            <button
              key={name}
              type="button"
              className={`icon-picker-cell${name === value ? " on" : ""}`}
              data-tip={name}
              aria-label={name}
              onClick={() => onPick(name)}
            >
              <Icon name={name} size={20} />
            </button>
          ))
        )}
      </div>
      {matches.length > shown.length && (
        <div className="icon-picker-foot">
          Showing {shown.length} of {matches.length} — refine your search to see the rest.
        </div>
      )}
    </PickerOverlay>
  );
}
