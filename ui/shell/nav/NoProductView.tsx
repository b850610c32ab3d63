// The tool page the planning, capture and design views show while no product is active.
import { Icon } from "../icons/Icon";

export function NoProductView({ eyebrow, title }: { eyebrow: string; title: string }) {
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
            <Icon name="layout-grid" size={28} />
            <p>This tool works on one product at a time, and this workspace has no active product yet.</p>
          </div>
        </div>
      </div>
    </div>
  );
}
