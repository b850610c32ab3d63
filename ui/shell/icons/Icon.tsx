import type { CSSProperties, ReactNode } from "react";
import { BUILTIN_ICONS } from "./builtinIcons";
import { useIconNode, type IconNode } from "./iconLibrary";

export interface IconProps {
  name: string;
  size?: number;
  className?: string;
  style?: CSSProperties;
}

function Frame({ size, className, style, children }: { size: number; className?: string; style?: CSSProperties; children: ReactNode }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      className={className}
      style={style}
    >
      {children}
    </svg>
  );
}

/** The sub-paths of a built-in drawing: split at " M", "M" put back on every later piece. */
export function builtinPaths(d: string): string[] {
  return d.split(" M").map((piece, i) => (i === 0 ? piece : `M${piece}`).trim());
}

function nodeChildren(node: IconNode) {
  return node.map(([tag, attrs], i) => {
    const Tag = tag as "path";
    return <Tag key={i} {...attrs} />;
  });
}

/**
 * Draws a named icon. Built-in names draw at once and never load the full set; other names draw
 * once the set has arrived; unknown or empty names draw nothing and take no space.
 */
export function Icon({ name, size = 16, className, style }: IconProps) {
  const builtin = Object.prototype.hasOwnProperty.call(BUILTIN_ICONS, name) ? BUILTIN_ICONS[name] : undefined;
  const node = useIconNode(builtin || !name ? null : name);
  if (builtin) {
    return (
      <Frame size={size} className={className} style={style}>
        {builtinPaths(builtin).map((d, i) => (
          <path key={i} d={d} />
        ))}
      </Frame>
    );
  }
  if (!node) return null;
  return (
    <Frame size={size} className={className} style={style}>
      {nodeChildren(node)}
    </Frame>
  );
}

/** A document type's colour square. */
export function DocTypeSwatch({ type, size = 14 }: { type: string; size?: number }) {
  const safe = /^[a-z-]+$/.test(type) ? type : "notes";
  return (
    <span
      aria-hidden="true"
      style={{ display: "inline-block", width: size, height: size, borderRadius: 4, flexShrink: 0, background: `var(--t-${safe})` }}
    />
  );
}
