// The tool page the planning, capture and design views show while no product is active. When a
// product file could not be read, that is why: the page names it and says how to get it back.
import { useWorkspaceStore } from "../../stores";
import { shownPath } from "../../stores/files";
import { Icon } from "../../shell/icons";
import { productFileProblems, useFileProblemsStore } from "../../stores/fileProblems";

export function NoProductView({ eyebrow, title }: { eyebrow: string; title: string }) {
  const workspacePath = useWorkspaceStore((s) => s.workspace?.path ?? null);
  const problems = productFileProblems(
    useFileProblemsStore((s) => s.problems),
    workspacePath,
  );
  return (
    <div className="tool-view">
      <div className="tool-scroll">
        <div className="tool-inner">
          <div className="tool-head">
            <div>
              <div className="tool-eyebrow">{eyebrow}</div>
              <h1 className="tool-title">{title}</h1>
            </div>
          </div>
          <div className="tool-empty">
            <Icon name={problems.length > 0 ? "alert-triangle" : "layout-grid"} size={28} />
            {problems.length === 0 ? (
              <p>This tool works on one product at a time, and this workspace has no active product yet.</p>
            ) : (
              <>
                <p>This tool works on one product at a time, and no product could be loaded: </p>
                <ul className="no-product-problems">
                  {problems.map((p) => (
                    <li key={p.path}>
                      <code>{shownPath(p.path)}</code> could not be read ({p.error}).
                    </li>
                  ))}
                </ul>
                <p>Fix the file, or remove it, and open the workspace again: its product comes back.</p>
              </>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
