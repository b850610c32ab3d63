// The search-and-pick list of the notes and documents sections.
import { useState, type ReactNode } from "react";

export const PICKER_LIMIT = 12;

/** Titles containing the search text, case-insensitively (all for an empty search), at most 12. */
export function pickCandidates<T>(items: readonly T[], search: string, title: (item: T) => string): T[] {
  const needle = search.trim().toLowerCase();
  return items.filter((item) => needle === "" || title(item).toLowerCase().includes(needle)).slice(0, PICKER_LIMIT);
}

export interface PickerProps<T> {
  items: readonly T[];
  placeholder: string;
  title: (item: T) => string;
  row: (item: T) => ReactNode;
  keyOf: (item: T) => string;
  onPick: (item: T) => void;
}

export function Picker<T>({ items, placeholder, title, row, keyOf, onPick }: PickerProps<T>) {
  const [search, setSearch] = useState("");
  return (
    <div className="rel-picker rel-note-picker">
      <input className="input-text" autoFocus placeholder={placeholder} value={search} onChange={(e) => setSearch(e.target.value)} />
      <ul className="rel-note-picker-list">
        {pickCandidates(items, search, title).map((item) => (
          <li key={keyOf(item)}>
            <button
              type="button"
              onClick={() => {
                onPick(item);
                setSearch("");
              }}
            >
              {row(item)}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
