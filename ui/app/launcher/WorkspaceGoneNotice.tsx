// Shown over the workspace while its folder is gone (moved or removed): nothing more can be saved
// there, so the window says so and offers the launcher, from where the folder can be opened at
// its new place.
import { useGoneWorkspacesStore } from "../../stores/fileProblems";
import { useWorkspaceStore } from "../../stores";

const sameFolder = (a: string, b: string) => a.replace(/[/\\]+$/, "") === b.replace(/[/\\]+$/, "");

export function WorkspaceGoneNotice() {
  const workspace = useWorkspaceStore((s) => s.workspace);
  const gone = useGoneWorkspacesStore((s) => s.gone);
  if (!workspace || !gone.some((path) => sameFolder(path, workspace.path))) return null;
  const toLauncher = () => {
    useGoneWorkspacesStore.getState().remove(workspace.path.replace(/[/\\]+$/, ""));
    useWorkspaceStore.getState().setWorkspace(null);
  };
  return (
    <div className="workspace-gone" role="alert">
      <span>
        The folder of “{workspace.name}” was moved or removed while it was open. Nothing more is saved there; open it
        again from its new place.
      </span>
      <button type="button" className="btn" onClick={toLauncher}>
        Go to the launcher
      </button>
    </div>
  );
}
