// The "More actions" button of a row or folder head, with its menu and one level of submenus.
import { useLayoutEffect, useRef, useState, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import { Icon } from "../graph/viewKit";

export interface RowMenuItem {
  label: string;
  icon: string;
  danger?: boolean;
  run?: () => void;
  submenu?: RowMenuItem[];
}

const EDGE = 8;
const GAP = 4;

/** `items` may be a function, so a list of many rows makes each menu only when it opens. */
export function RowMenu({ items }: { items: RowMenuItem[] | (() => RowMenuItem[]) }) {
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const [shown, setShown] = useState<RowMenuItem[] | null>(null);
  const [place, setPlace] = useState<{ top: number; right: number } | null>(null);

  // Below the button, right edges aligned; above it when it would come too close to the bottom.
  useLayoutEffect(() => {
    if (!shown || !button.current) return;
    const b = button.current.getBoundingClientRect();
    let top = b.bottom + GAP;
    const height = menu.current?.getBoundingClientRect().height ?? 0;
    if (top + height > window.innerHeight - EDGE) top = Math.max(EDGE, b.top - GAP - height);
    setPlace({ top, right: window.innerWidth - b.right });
  }, [shown]);

  const stop = (e: MouseEvent) => e.stopPropagation();
  const close = () => setShown(null);
  return (
    <>
      <button
        ref={button}
        type="button"
        className={shown ? "row-menu-btn open" : "row-menu-btn"}
        title="More actions"
        aria-label="More actions"
        onPointerDown={(e) => e.stopPropagation()}
        onClick={(e) => {
          e.stopPropagation();
          setShown(shown ? null : typeof items === "function" ? items() : items);
        }}
      >
        <Icon name="more-vertical" />
      </button>
      {shown &&
        createPortal(
          <>
            <div className="menu-scrim" onClick={(e) => (stop(e), close())} onPointerDown={stop} />
            <div
              ref={menu}
              className="row-menu"
              role="menu"
              style={{ position: "fixed", top: place?.top ?? 0, right: place?.right ?? 0 }}
              onClick={stop}
              onPointerDown={stop}
            >
              {shown.map((item) => (
                <button
                  key={item.label}
                  type="button"
                  role="menuitem"
                  className={item.danger ? "row-menu-item danger" : "row-menu-item"}
                  onClick={() => {
                    if (item.submenu) return setShown(item.submenu);
                    close();
                    item.run?.();
                  }}
                >
                  <Icon name={item.icon} size={14} />
                  {item.label}
                  {item.submenu && <Icon name="chevron-down" size={14} />}
                </button>
              ))}
            </div>
          </>,
          document.body,
        )}
    </>
  );
}
