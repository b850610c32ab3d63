// Stand-in for the frame's `Icon`, with the same props, for the three icons the
// focus crumbs draw. Swap the import for the frame's own once `ui/shell`
// provides it; nothing else changes.
import type { CSSProperties } from "react";
import { Columns2, Rocket, Star, type IconNode } from "lucide";

const ICONS: Readonly<Record<string, IconNode>> = { star: Star, rocket: Rocket, columns: Columns2 };

export function Icon(props: { name: string; size?: number; filled?: boolean; style?: CSSProperties }) {
  const node = ICONS[props.name];
  if (!node) return null;
  const size = props.size ?? 14;
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill={props.filled ? "currentColor" : "none"}
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      style={props.style}
      aria-hidden="true"
    >
      {node.map(([tag, attrs], i) => {
        const Tag = tag as "path";
        return <Tag key={i} {...(attrs as Record<string, string>)} />;
      })}
    </svg>
  );
}
