// Where a document comes from: the workspace itself, or a folder connected to a product.
import { Icon } from "../graph/viewKit";
import type { DocOrigin } from "../sync/syncPlan";

export type { DocOrigin };

const ROLE_LABELS: Record<string, string> = { docs: "Docs", project: "Project", storage: "Storage" };

export function docOriginLabel(origin: DocOrigin): string {
  if (origin.kind === "local") return "Local";
  const role = ROLE_LABELS[origin.role ?? "docs"] ?? ROLE_LABELS.docs;
  return origin.folderName ? `${role} · ${origin.folderName}` : role;
}

export function docOriginClass(origin: DocOrigin): "local" | "project" | "docs" {
  if (origin.kind === "local") return "local";
  return origin.role === "project" ? "project" : "docs";
}

export function OriginBadge({ origin, title }: { origin: DocOrigin; title?: string }) {
  const label = docOriginLabel(origin);
  return (
    <span className={`origin-badge ${docOriginClass(origin)}`} title={title ?? label}>
      <Icon name={origin.kind === "connected" ? "link" : "book"} size={11} />
      {label}
    </span>
  );
}

/** The dot of a row, from `originDot` of its document's origin: nothing for a local one. */
export function OriginDot({ className, label }: { className: string | null; label: string }) {
  return className ? <span className={`origin-dot ${className}`} title={label} /> : null;
}

/** What a row's origin dot shows, as plain values a memoised row can compare. */
export function originDot(origin: DocOrigin): { className: string; label: string } | null {
  return origin.kind === "local" ? null : { className: docOriginClass(origin), label: docOriginLabel(origin) };
}

export function PathCrumb({ dir }: { dir: string }) {
  const segments = dir.split("/").filter((s) => s !== "");
  return (
    <span className="path-crumb" title={dir || "Root"}>
      <Icon name="folder" size={12} />
      {segments.length === 0
        ? "Root"
        : segments.map((seg, i) => (
            <span key={i}>
              {i > 0 && <span className="crumb-sep">/</span>}
              <span className="crumb-seg">{seg}</span>
            </span>
          ))}
    </span>
  );
}
