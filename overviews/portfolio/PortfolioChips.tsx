// The row of project chips that chooses which projects count on the Home page.
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";
import { Icon } from "../../ui/shell/icons";

export interface PortfolioChipsProps {
  projects: readonly WorkspaceRef[];
  hidden: readonly string[];
  currentPath: string | null | undefined;
  onToggle: (path: string) => void;
  onShowAll: () => void;
  onRemove: (path: string) => void;
  onAdd: () => void;
}

export function PortfolioChips({ projects, hidden, currentPath, onToggle, onShowAll, onRemove, onAdd }: PortfolioChipsProps) {
  const off = new Set(hidden);
  return (
    <div className="dash-scope" role="group" aria-label="Filter by project">
      {projects.map((project) => {
        const visible = !off.has(project.path);
        return (
          <span key={project.path} className={`dash-scope-chip portfolio-chip${visible ? " on" : ""}`}>
            <button type="button" className="portfolio-chip-main" aria-pressed={visible} onClick={() => onToggle(project.path)}>
              <span className="portfolio-chip-box">{visible && <Icon name="check" size={11} />}</span>
              <span>{project.name}</span>
              {project.path === currentPath && <span className="dash-scope-tag">current</span>}
            </button>
            <button
              type="button"
              className="portfolio-chip-x"
              data-tip={`Remove ${project.name} from the portfolio`}
              aria-label={`Remove ${project.name}`}
              onClick={() => onRemove(project.path)}
            >
              ×
            </button>
          </span>
        );
      })}
      {projects.some((p) => off.has(p.path)) && (
        <button type="button" className="dash-scope-chip" onClick={onShowAll}>
          <Icon name="eye" size={13} />
          Show all
        </button>
      )}
      <button type="button" className="dash-scope-chip add" onClick={onAdd}>
        <Icon name="plus" size={13} />
        Add project
      </button>
    </div>
  );
}
