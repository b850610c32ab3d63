// The one control through which a planning date is set: a button showing the date and a
// Monday-first month calendar under it. The field holds no value of its own.
import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { Icon } from "../../ui/shell/icons";
import { todayDate } from "../rules/releases";
import { formatDateValue, parseDateValue } from "./dateValue";
import "./dateField.css";

const WEEKDAYS = ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"];

interface Month {
  year: number;
  /** 0-11. */
  month: number;
}

function monthOf(value: string | undefined): Month {
  const date = parseDateValue(value) ?? new Date();
  return { year: date.getFullYear(), month: date.getMonth() };
}

function shiftMonth({ year, month }: Month, by: number): Month {
  const index = year * 12 + month + by;
  return { year: Math.floor(index / 12), month: ((index % 12) + 12) % 12 };
}

/** Leading blanks before the 1st in a Monday-first week, and the days of the month. */
export function monthGrid({ year, month }: Month): { blanks: number; days: number } {
  const weekday = new Date(year, month, 1).getDay();
  return { blanks: (weekday + 6) % 7, days: new Date(year, month + 1, 0).getDate() };
}

export function DateField(props: {
  value?: string;
  onChange: (value: string | undefined) => void;
  placeholder?: string;
  ariaLabel?: string;
}) {
  const { value, onChange } = props;
  const [open, setOpen] = useState(false);
  const [shown, setShown] = useState<Month>(() => monthOf(value));
  const root = useRef<HTMLSpanElement>(null);
  const pop = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<CSSProperties>({ visibility: "hidden" });
  const parsed = parseDateValue(value);
  const hasValue = typeof value === "string" && value !== "";

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    // Not consumed: an enclosing dialog that closes on Escape closes as well.
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    window.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("mousedown", onPress);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [open]);

  // The calendar lies over everything, fixed to the window, so no dialog or panel that clips its
  // content can cut it: under the field when it fits, else above it, and always on screen. In a
  // dialog it keeps within the dialog where it can, so it does not cover the dialog's buttons.
  useLayoutEffect(() => {
    if (!open) return;
    const fit = () => {
      const field = root.current?.getBoundingClientRect();
      const box = pop.current?.getBoundingClientRect();
      if (!field || !box) return;
      const gap = 6;
      const below = field.bottom + gap;
      const above = field.top - gap - box.height;
      const dialog = root.current?.closest('[role="dialog"]')?.getBoundingClientRect();
      const inDialog = dialog && (below + box.height > dialog.bottom - gap && above >= dialog.top + gap);
      const top = inDialog
        ? above
        : below + box.height <= window.innerHeight - gap || above < gap
          ? Math.min(below, window.innerHeight - gap - box.height)
          : above;
      const left = Math.min(Math.max(gap, field.left), window.innerWidth - gap - box.width);
      setPlace({ position: "fixed", top: Math.max(gap, top), left });
    };
    fit();
    window.addEventListener("resize", fit);
    window.addEventListener("scroll", fit, true);
    return () => {
      window.removeEventListener("resize", fit);
      window.removeEventListener("scroll", fit, true);
    };
  }, [open]);

  const choose = (next: string | undefined) => {
    onChange(next);
    setOpen(false);
  };
  const toggle = () => {
    if (!open) {
      setShown(monthOf(value));
      setPlace({ visibility: "hidden" });
    }
    setOpen(!open);
  };

  const today = todayDate();
  const { blanks, days } = monthGrid(shown);
  const heading = new Date(shown.year, shown.month, 1).toLocaleDateString("en-US", { month: "long", year: "numeric" });

  return (
    <span className="datepick" ref={root}>
      <button
        type="button"
        className={`datepick-field${hasValue ? "" : " empty"}`}
        aria-label={props.ariaLabel}
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={toggle}
      >
        <Icon name="calendar" size={14} />
        <span>
          {parsed
            ? parsed.toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" })
            : (props.placeholder ?? "Set date")}
        </span>
      </button>
      {hasValue && (
        <span
          role="button"
          tabIndex={0}
          className="datepick-clear"
          aria-label="Clear date"
          onClick={() => onChange(undefined)}
          onKeyDown={(event) => {
            if (event.key === "Enter" || event.key === " ") {
              event.preventDefault();
              onChange(undefined);
            }
          }}
        >
          ×
        </span>
      )}
      {open && (
        <div className="datepick-pop" role="dialog" aria-label={heading} ref={pop} style={place}>
          <div className="datepick-head">
            <button type="button" aria-label="Previous month" onClick={() => setShown(shiftMonth(shown, -1))}>
              ‹
            </button>
            <span className="datepick-month">{heading}</span>
            <button type="button" aria-label="Next month" onClick={() => setShown(shiftMonth(shown, 1))}>
              ›
            </button>
          </div>
          <div className="datepick-grid">
            {WEEKDAYS.map((day) => (
              <span key={day} className="datepick-weekday">
                {day}
              </span>
            ))}
            {Array.from({ length: blanks }, (_, i) => (
              <span key={`blank-${i}`} className="datepick-blank" />
            ))}
            {Array.from({ length: days }, (_, i) => {
              const dayValue = formatDateValue(new Date(shown.year, shown.month, i + 1));
              const selected = dayValue === value;
              const isToday = dayValue === today;
              return (
                <button
                  key={dayValue}
                  type="button"
                  className={`datepick-day${selected ? " selected" : ""}${isToday ? " today" : ""}`}
                  aria-pressed={selected}
                  data-date={dayValue}
                  onClick={() => choose(dayValue)}
                >
                  {i + 1}
                </button>
              );
            })}
          </div>
          <div className="datepick-foot">
            <button type="button" onClick={() => choose(today)}>
              Today
            </button>
            {hasValue && (
              <button type="button" onClick={() => choose(undefined)}>
                Clear
              </button>
            )}
          </div>
        </div>
      )}
    </span>
  );
}
