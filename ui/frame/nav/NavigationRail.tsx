// The rail at the window's left edge: the four spaces, the tools of the active one, and the foot.
import { Icon } from "../../shell/icons";
import { SPACES, type SpaceId } from "../../stores/spaces";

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
              <RailButton
                kind="rail-space"
                on={on}
                current={on ? "true" : undefined}
                icon={space.icon}
                size={19}
                label={space.label}
                onClick={() => props.onSelectSpace(space.id)}
              />
              {on &&
                space.tools.map((tool) => {
                  const current = tool.id === activeTool;
                  return (
                    <RailButton
                      key={tool.id}
                      kind="rail-tool"
                      on={current}
                      current={current ? "page" : undefined}
                      icon={tool.icon}
                      size={17}
                      label={tool.label}
                      onClick={() => props.onSelectTool(tool.id)}
                    />
                  );
                })}
            </div>
          );
        })}
      </div>
      <div className="app-rail-foot">
        <RailButton icon="external" size={17} label="Project" aria="Open another project" onClick={props.onNewWindow} />
        <RailButton icon="settings" size={17} label="Settings" onClick={props.onOpenSettings} />
      </div>
    </nav>
  );
}

function RailButton(props: {
  kind?: "rail-space" | "rail-tool";
  on?: boolean;
  current?: "true" | "page";
  icon: string;
  size: number;
  label: string;
  /** The accessible label when it differs from the label shown. */
  aria?: string;
  onClick: () => void;
}) {
  const className = ["rail-btn", props.kind, props.on ? "on" : null].filter(Boolean).join(" ");
  return (
    <button type="button" className={className} aria-label={props.aria ?? props.label} aria-current={props.current} onClick={props.onClick}>
      <span className="rail-glyph">
        <Icon name={props.icon} size={props.size} />
      </span>
      <span className="rail-label">{props.label}</span>
    </button>
  );
}
