import { useEffect, useRef, useState } from "react";
import { UNCATEGORIZED } from "../categories";

const NEW_CATEGORY = "__new_category__";

/** A choice among the offered categories, or a text field for a new one. */
export function CategorySelect(props: { value: string; categories: readonly string[]; onChange(value: string): void; id?: string }) {
  const { value, categories, onChange } = props;
  const [typing, setTyping] = useState(() => value !== "" && !categories.includes(value));
  const field = useRef<HTMLInputElement>(null);
  const focusNext = useRef(false);
  useEffect(() => {
    if (typing && focusNext.current) field.current?.focus();
    focusNext.current = false;
  }, [typing]);

  if (typing) {
    return (
      <div className="category-select row">
        <input
          id={props.id}
          ref={field}
          type="text"
          placeholder="New category name"
          value={value}
          onChange={(e) => onChange(e.target.value)}
        />
        <button
          type="button"
          className="btn btn-ghost"
          onClick={() => {
            onChange("");
            setTyping(false);
          }}
        >
          Cancel
        </button>
      </div>
    );
  }
  return (
    <select
      id={props.id}
      className="category-select"
      value={categories.includes(value) ? value : ""}
      onChange={(e) => {
        if (e.target.value === NEW_CATEGORY) {
          onChange("");
          focusNext.current = true;
          setTyping(true);
        } else onChange(e.target.value);
      }}
    >
      <option value="">{UNCATEGORIZED}</option>
      {categories.map((c) => (
        <option key={c} value={c}>
          {c}
        </option>
      ))}
      <option value={NEW_CATEGORY}>+ New category…</option>
    </select>
  );
}
