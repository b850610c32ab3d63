// The task page with what it needs of the prompt cards: the window's card and run stores, the
// card runner and the assistant settings.
import type { Doc } from "../../../documents";
import type { Task } from "../../../planning";
import { appWiring } from "../appWiring";
import { useRunPromptCards } from "../runWiring";
import { usePromptCardStore, useRunRecordStore } from "../../../ai";
import { shellParts } from "./parts";

export default function TaskDetailRoute(props: {
  taskId: string;
  docs: readonly Doc[];
  backLabel: string;
  onBack(): void;
  onDelete(task: Task): void;
  onOpenDoc(doc: Doc): void;
  onOpenDocPath(relpath: string): void;
  onOpenPromptCard(cardId: string): void;
}) {
  const { TaskDetail } = shellParts();
  const runPromptCards = useRunPromptCards();
  return (
    <TaskDetail
      {...props}
      prompts={{
        cards: usePromptCardStore,
        runs: useRunRecordStore,
        runPromptCards: (ids) => runPromptCards(ids),
        settings: () => {
          const s = appWiring.aiStores().assistantSettings.getState();
          return { defaultTarget: s.defaultTarget, permissionMode: s.permissionMode };
        },
      }}
    />
  );
}
