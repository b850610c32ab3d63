// The line above the rendered text: where the document lives, its status, type, primary release,
// tags and whether it is saved.
import { sortReleases, type Release } from "../library/releases";
import type { Product } from "../sync/connectedFolders";
import { parseFrontmatter } from "../model/frontmatter";
import { docTypeOrder, type Doc, type DocType } from "../model/doc";
import { OriginBadge, PathCrumb, type DocOrigin } from "../library/origin";
import { Icon } from "../graph/viewKit";

const TYPE_LABELS: Record<DocType, string> = {
  rules: "Rules",
  plans: "Plans",
  arch: "Architecture",
  adr: "Decisions",
  notes: "Notes",
  responses: "Responses",
};

export function statusPill(status: string): { className: string; label: string } {
  if (status === "active") return { className: "active", label: "Active" };
  if (status === "review") return { className: "review", label: "In review" };
  return { className: "draft", label: "Draft" };
}

/** The product whose releases a document offers: the one whose folder holds it, else the active one. */
export function releaseProductFor(relpath: string, products: readonly Product[], activeProductId: string | null): Product | null {
  return products.find((p) => p.docRoot !== "" && relpath.startsWith(p.docRoot + "/")) ?? products.find((p) => p.id === activeProductId) ?? null;
}

export interface FrontmatterStripProps {
  doc: Doc;
  text: string;
  dirty: boolean;
  onChangeType: (type: DocType) => void;
  releases: readonly Release[];
  onChangeRelease: (version: string) => void;
  origin: DocOrigin;
  /** The document is open read-only: its type and release cannot be changed here. */
  disabled?: boolean;
}

export function FrontmatterStrip({ doc, text, dirty, onChangeType, releases, onChangeRelease, origin, disabled }: FrontmatterStripProps) {
  const { data } = parseFrontmatter(text);
  const status = typeof data.status === "string" ? data.status : doc.status;
  const pill = statusPill(status);
  const release = typeof data.release === "string" && data.release !== "" ? data.release : (doc.release ?? "");
  const sorted = sortReleases(releases);
  const known = sorted.some((r) => r.version === release);
  const tags = Array.isArray(data.tags) ? data.tags.map(String) : doc.tags;
  return (
    <div className="frontmatter">
      <PathCrumb dir={origin.dir} />
      <OriginBadge origin={origin} />
      <span className={`status-pill ${pill.className}`}>
        <span className="sdot" />
        {pill.label}
      </span>
      <span className="chip type">
        <span className="tdot" style={{ background: `var(--t-${doc.type})` }} />
        <select aria-label="Doc type" disabled={disabled} value={doc.type} onChange={(e) => onChangeType(e.target.value as DocType)}>
          {docTypeOrder.map((t) => (
            <option key={t} value={t}>
              {TYPE_LABELS[t]}
            </option>
          ))}
        </select>
      </span>
      {sorted.length > 0 && (
        <span className="chip release" title="Primary release">
          <Icon name="rocket" />
          <select aria-label="Primary release" disabled={disabled} value={known ? release : ""} onChange={(e) => onChangeRelease(e.target.value)}>
            <option value="">No release</option>
            {sorted.map((r) => (
              <option key={r.id} value={r.version}>
                {r.name ? `${r.version} — ${r.name}` : r.version}
              </option>
            ))}
          </select>
        </span>
      )}
      {tags.map((t) => (
        <span key={t} className="chip">
          #{t}
        </span>
      ))}
      <span className="spacer" />
      <span className="fm-item save-state">
        <span style={{ width: 7, height: 7, borderRadius: "50%", display: "inline-block", background: dirty ? "var(--butter-500)" : "var(--accent)" }} />{" "}
        {dirty ? "Unsaved changes" : "Saved"}
      </span>
    </div>
  );
}
