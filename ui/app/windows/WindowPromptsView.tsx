// The Prompts page over this window's stores and services: what the workspace shell mounts for
// the `prompts` tool, with a fresh key for every opening.
import { useMemo } from "react";
import { usePromptCardStore, type PromptsPorts, type PromptsViewProps } from "../../../ai";
import { useServices } from "../../stores/services";
import {
  useActiveProductStore,
  useTemplateListStore,
  useToastStore,
  useWorkspaceStore,
} from "../../stores";
import { appWiring } from "../appWiring";
import { useRunPromptCards } from "../runWiring";
import { shellParts } from "../workspace/parts";

export default function WindowPromptsView(props: Omit<PromptsViewProps, "ports">) {
  const services = useServices();
  const runPromptCards = useRunPromptCards();
  const ports = useMemo<PromptsPorts>(
    () => ({
      cards: usePromptCardStore,
      // The frame keeps the library's lists as plain records; the templates service fills them
      // with its own `PromptTemplate` and `LibraryFile` rows.
      templateLists: useTemplateListStore as unknown as PromptsPorts["templateLists"],
      workspace: useWorkspaceStore,
      activeProduct: useActiveProductStore,
      toast: {
        show: (message, icon) => useToastStore.getState().show(message, icon),
        error: (message) => useToastStore.getState().error(message),
      },
      settings: () => {
        const s = appWiring.aiStores().assistantSettings.getState();
        return { permissionMode: s.permissionMode, defaultTarget: s.defaultTarget };
      },
      runPromptCards,
      savePrompts: (path, cards) => services.prompts.savePrompts(path, cards),
      senders: services.senders,
      // The frame declares the namespace by its loosest members; the bootstrap builds it as the
      // library's templates service.
      templates: services.templates,
    }),
    [services, runPromptCards],
  );
  const { PromptsView } = shellParts();
  return <PromptsView {...props} ports={ports} />;
}
