// The document's name in the editor bar; opens where the file lives and where a sync copies it.
import { useCallback, useRef, useState, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { EscapeCloses } from "../../ui/shell/useEscapeKey";
import type { Doc } from "../model/doc";
import { OriginBadge, type DocOrigin } from "../library/origin";
import { Icon } from "../graph/viewKit";

export interface DocDetailsDropdownProps {
  doc: Doc;
  origin: DocOrigin;
  /** The paths a sync copies this document to. */
  syncPaths: readonly string[];
  copyText: (text: string) => Promise<void>;
}

function CopyPath({ path, copyText }: { path: string; copyText: (text: string) => Promise<void> }) {
  const [copied, setCopied] = useState(false);
  return (
    <div className="dd-path">
      <code title={path}>{path}</code>
      <span className="spacer" />
      <button
        type="button"
        className="dd-copy"
        title="Copy path"
        aria-label="Copy path"
        onClick={() =>
          copyText(path).then(
            () => {
              setCopied(true);
              setTimeout(() => setCopied(false), 1200);
            },
            () => undefined,
          )
        }
      >
        <Icon name={copied ? "check" : "copy"} />
      </button>
    </div>
  );
}

export function DocDetailsDropdown({ doc, origin, syncPaths, copyText }: DocDetailsDropdownProps) {
  const [place, setPlace] = useState<CSSProperties | null>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  const open = place !== null;
  const close = useCallback(() => setPlace(null), []);
  // The editor bar is a size container, which would hold (and clip) a fixed popover: the
  // popover lies on the page's body instead, 6px under the name and kept inside the editor pane.
  const toggle = () => {
    if (open) return close();
    const at = trigger.current?.getBoundingClientRect();
    const pane = trigger.current?.closest(".editor")?.getBoundingClientRect();
    if (!at) return;
    const width = Math.min(420, window.innerWidth * 0.76);
    const right = Math.min(pane?.right ?? window.innerWidth, window.innerWidth) - 8;
    const left = Math.max(Math.min(at.left, right - width), (pane?.left ?? 0) + 8);
    setPlace({ position: "fixed", top: at.bottom + 6, left, width });
  };
  return (
    <span className="doc-details-anchor" style={{ position: "relative", minWidth: 0, display: "inline-flex" }}>
      {open && <EscapeCloses onEscape={close} />}
      <button ref={trigger} type="button" className="dd-trigger" title={doc.name} aria-expanded={open} onClick={toggle}>
        <span className="editor-doc-title">{doc.name}</span> <Icon name="chevron-down" />
      </button>
      {open &&
        createPortal(
        <>
          <div className="menu-scrim" style={{ position: "fixed", inset: 0, zIndex: 90 }} onClick={close} />
          <div className="doc-details" role="dialog" aria-label="Document details" style={place}>
            <div className="dd-group">
              <div className="dd-label">Source (local Vantrel)</div>
              <OriginBadge origin={origin} />
              <p className="muted">The file you’re editing in Vantrel — the source of truth</p>
              <CopyPath path={doc.path} copyText={copyText} />
            </div>
            <div className="dd-group">
              <div className="dd-label">Documentation folders</div>
              {syncPaths.length > 0 ? (
                <>
                  <p className="muted">Connected folders this doc mirrors to on sync</p>
                  {syncPaths.map((p) => (
                    <CopyPath key={p} path={p} copyText={copyText} />
                  ))}
                </>
              ) : (
                <p className="dd-warn">
                  <Icon name="alert-triangle" /> This doc isn’t under a documentation folder, so a sync won’t copy it anywhere.
                </p>
              )}
            </div>
          </div>
        </>,
          document.body,
        )}
    </span>
  );
}
