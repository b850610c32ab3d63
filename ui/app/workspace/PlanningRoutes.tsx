// Planning and prompt pages that need the window's run operation or assistant settings.
import type { BugsViewProps } from "../../../planning";
import WindowPromptsView from "../windows/WindowPromptsView";
import { WindowPromptCardEditor } from "../windows/WindowPromptCardEditor";
import { appWiring } from "../appWiring";
import { useRunPromptCards } from "../runWiring";
import { shellParts } from "./parts";

export function BugsRoute(props: Omit<BugsViewProps, "runner">) {
  const { BugsView } = shellParts();
  const runCards = useRunPromptCards();
  return (
    <BugsView
      {...props}
      runner={{
        runCards: (ids) => runCards(ids),
        get permissionMode() {
          return appWiring.aiStores().assistantSettings.getState().permissionMode;
        },
      }}
    />
  );
}

export function PromptsRoute(props: { initialCardId: string | null; initialTab: "mine" | "library" }) {
  return (
    <WindowPromptsView
      initialCardId={props.initialCardId}
      initialTab={props.initialTab}
      renderEditor={(cardId, onClose, page) => (
        <WindowPromptCardEditor
          cardId={cardId}
          onClose={onClose}
          onRun={page.onRun}
          persist={page.persist}
          showToast={page.showToast}
          showError={page.showError}
        />
      )}
    />
  );
}
