// The release checklist: free items ticked off, edited in place and removed.
import { useEffect, useState } from "react";
import type { Release, ReleaseItem } from "../../model/records";
import { Icon } from "../../../ui/shell/icons";
import { useAddInput } from "../features/TaskLines";

function ItemLine({ item, onChange, onRemove }: { item: ReleaseItem; onChange: (item: ReleaseItem) => void; onRemove: () => void }) {
  const [text, setText] = useState(item.text);
  useEffect(() => setText(item.text), [item.text]);
  const onBlur = () => {
    const next = text.trim();
    if (next === "") onRemove();
    else if (next !== item.text) onChange({ ...item, text: next });
    else setText(item.text);
  };
  return (
    <div className={`rel-check-item${item.done ? " done" : ""}`}>
      <button
        type="button"
        className={`todo-check${item.done ? " on" : ""}`}
        aria-label={item.done ? "Mark not done" : "Mark done"}
        onClick={() => onChange({ ...item, done: !item.done })}
      >
        {item.done && <Icon name="check" size={12} />}
      </button>
      <input className="rel-check-text" aria-label="Item" value={text} onChange={(e) => setText(e.target.value)} onBlur={onBlur} />
      <button type="button" aria-label="Remove item" data-tip="Remove" onClick={onRemove}>
        <Icon name="trash" size={12} />
      </button>
    </div>
  );
}

export function ChecklistSection({ release, onChange }: { release: Release; onChange: (release: Release) => void }) {
  const items = Array.isArray(release.items) ? release.items : [];
  const write = (next: ReleaseItem[]) => onChange({ ...release, items: next });
  const input = useAddInput((text) => write([...items, { id: crypto.randomUUID(), text, done: false }]));
  return (
    <div className="rel-checklist">
      {items.map((item) => (
        <ItemLine
          key={item.id}
          item={item}
          onChange={(changed) => write(items.map((i) => (i.id === changed.id ? changed : i)))}
          onRemove={() => write(items.filter((i) => i.id !== item.id))}
        />
      ))}
      <div className="rel-check-add">
        <Icon name="plus" size={12} />
        <input placeholder="Add a release item…" value={input.text} onChange={(e) => input.setText(e.target.value)} onKeyDown={input.onKeyDown} />
      </div>
    </div>
  );
}
