// One document of a context picker (the composer, the Send page and the card editor's connected
// documents): a tick box named by the document's path, its type swatch, its name and, where the
// picker counts them, its tokens. The whole row is the box's label, so a click anywhere on it
// ticks, and the box keeps the keyboard.
import type { Doc } from "../../documents";
import { DocTypeSwatch } from "../../ui/shell/icons";
import { formatTokens } from "../models/modelTable";

export interface DocPickRowProps {
  doc: Pick<Doc, "relpath" | "name" | "type">;
  on: boolean;
  /** The document's tokens; left out by pickers that do not count. */
  tokens?: number;
  onToggle(): void;
}

export function DocPickRow({ doc, on, tokens, onToggle }: DocPickRowProps) {
  return (
    <div role="listitem">
      {/* The window's own tooltip, which a press takes away: the native one stays under the
          pointer and covers the next row while documents are ticked one after another. */}
      <label className={on ? "pick-row on" : "pick-row"} data-tip={doc.relpath}>
        <input type="checkbox" className="checkbox" checked={on} aria-label={doc.relpath} onChange={onToggle} />
        <DocTypeSwatch type={doc.type} />
        <span className="pick-name">{doc.name}</span>
        {tokens !== undefined && <span className="pick-tokens">{formatTokens(tokens)}</span>}
      </label>
    </div>
  );
}
