// The rail at the window's left edge: the four spaces, the tools of the active one, and the foot.
import { Icon } from "../icons/Icon";
import { SPACES, type SpaceId } from "./spaces";

export function NavigationRail(props: {
  activeSpace: SpaceId;
  activeTool: string;
  onSelectSpace: (space: SpaceId) => void;
  onSelectTool: (tool: string) => void;
  onNewWindow: () => void;
  onOpenSettings: () => void;
}) {
  const { activeSpace, activeTool } = props;
  return (
    <nav className="app-rail" aria-label="Navigation">
      <div className="app-rail-items">
        {SPACES.map((space) => {
          const on = space.id === activeSpace;
          return (
            <div key={space.id} className={`rail-group${on ? " on" : ""}`} data-space={space.id}>
              <button
                type="button"
                className={`rail-btn rail-space${on ? " on" : ""}`}
                aria-label={space.label}
                aria-current={on ? "true" : undefined}
                onClick={() => props.onSelectSpace(space.id)}
              >
                <span className="rail-glyph">
                  <Icon name={space.icon} size={19} />
                </span>
                <span className="rail-label">{space.label}</span>
              </button>
              {on &&
                space.tools.map((tool) => {
                  const current = tool.id === activeTool;
                  return (
                    <button
                      key={tool.id}
                      type="button"
                      className={`rail-btn rail-tool${current ? " on" : ""}`}
                      aria-label={tool.label}
                      aria-current={current ? "page" : undefined}
                      onClick={() => props.onSelectTool(tool.id)}
                    >
                      <span className="rail-glyph">
                        <Icon name={tool.icon} size={17} />
                      </span>
                      <span className="rail-label">{tool.label}</span>
                    </button>
                  );
                })}
            </div>
          );
        })}
      </div>
      <div className="app-rail-foot">
        <button type="button" className="rail-btn" aria-label="Open another project" onClick={props.onNewWindow}>
          <span className="rail-glyph">
            <Icon name="external" size={17} />
          </span>
          <span className="rail-label">Project</span>
        </button>
        <button type="button" className="rail-btn" aria-label="Settings" onClick={props.onOpenSettings}>
          <span className="rail-glyph">
            <Icon name="settings" size={17} />
          </span>
          <span className="rail-label">Settings</span>
        </button>
      </div>
    </nav>
  );
}
