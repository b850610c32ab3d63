// The "More actions" button of a row or folder head, with its menu and one level of submenus.
import { useCallback, useLayoutEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import { Icon } from "../graph/viewKit";
import { EscapeCloses } from "../../ui/shell/useEscapeKey";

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
    // Opened from the keyboard or not, the first item takes the focus, so arrows and Enter work.
    menu.current?.querySelector<HTMLButtonElement>('[role="menuitem"]')?.focus();
  }, [shown]);

  const stop = (e: MouseEvent) => e.stopPropagation();
  const close = () => setShown(null);
  const escape = useCallback(() => {
    setShown(null);
    button.current?.focus();
  }, []);
  const moveFocus = (e: KeyboardEvent) => {
    if (e.key !== "ArrowDown" && e.key !== "ArrowUp") return;
    e.preventDefault();
    const items = [...(menu.current?.querySelectorAll<HTMLButtonElement>('[role="menuitem"]') ?? [])];
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    items[(at + (e.key === "ArrowDown" ? 1 : items.length - 1)) % items.length]?.focus();
  };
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
            <EscapeCloses onEscape={escape} />
            <div className="menu-scrim" onClick={(e) => (stop(e), close())} onPointerDown={stop} />
            <div
              ref={menu}
              className="row-menu"
              role="menu"
              style={{ position: "fixed", top: place?.top ?? 0, right: place?.right ?? 0 }}
              onClick={stop}
              onPointerDown={stop}
              onKeyDown={moveFocus}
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
