// The category picker of a capture and the kind icon of an idea row.
import { Icon } from "../../ui/shell/icons";
import { ideaKindColors, ideaKinds, kindInfo, type IdeaKind } from "./ideas";

export function KindPicker({ value, onChange, size = "md" }: { value: IdeaKind; onChange(kind: IdeaKind): void; size?: "md" | "sm" }) {
  return (
    <div className={`kind-picker${size === "sm" ? " sm" : ""}`} role="group" aria-label="Category">
      {ideaKinds.map(({ kind, label, icon }) => {
        const on = kind === value;
        return (
          <button
            key={kind}
            type="button"
            className={`kind-pick${on ? " on" : ""}`}
            data-tip={label}
            aria-label={label}
            aria-pressed={on}
            style={on ? { color: ideaKindColors[kind], borderColor: ideaKindColors[kind] } : undefined}
            onClick={() => onChange(kind)}
          >
            <Icon name={icon} size={size === "sm" ? 15 : 17} />
          </button>
        );
      })}
    </div>
  );
}

export function IdeaKindIcon({ kind }: { kind: IdeaKind }) {
  const info = kindInfo(kind);
  return (
    <span className="idea-kind-icon" data-tip={info.label} style={{ color: ideaKindColors[info.kind] }}>
      <Icon name={info.icon} size={16} />
    </span>
  );
}
