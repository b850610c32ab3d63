// The card editor over this window's stores and services: what the Prompts page draws in its
// editor slot.
import { useMemo } from "react";
import { usePromptCardStore, type PromptCardEditorDeps, type PromptCardEditorProps } from "../../../ai";
import { useDocsStore } from "../../../documents";
import { appWiring } from "../appWiring";
import { useServices } from "../../stores/services";
import { useActiveProductStore, useTemplateListStore, useWorkspaceStore } from "../../stores";
import { shellParts } from "../workspace/parts";

/** The editor's window dependencies, made once per services object. */
export function useWindowCardEditorDeps(): PromptCardEditorDeps {
  const services = useServices();
  return useMemo<PromptCardEditorDeps>(() => {
    const stores = appWiring.aiStores();
    const { AssistMenu, AssistModal } = shellParts();
    const workspacePath = () => useWorkspaceStore.getState().workspace?.path ?? null;
    return {
      cards: usePromptCardStore,
      docs: useDocsStore,
      templates: useTemplateListStore,
      assistantSettings: stores.assistantSettings,
      switches: stores.integrationSwitches,
      senders: services.senders,
      activeProductId: () => {
        const path = workspacePath();
        return path === null ? null : useActiveProductStore.getState().activeId(path);
      },
      buildPayload: (instruction, docs, attachedFiles) => services.prompts.buildPayload(instruction, docs, attachedFiles),
      // Kept stable: the assist modal runs again whenever its run function changes.
      assist: (request) => services.assist.run(request),
      copy: (text) => services.composer.copy(text),
      workspacePath,
      createFolder: (path, relpath) => services.docs.createFolder(path, relpath),
      createDoc: (path, relpath, text) => services.docs.createDoc(path, relpath, text),
      AssistMenu,
      AssistModal,
    };
  }, [services]);
}

/** The page's editor slot: `cardId` is empty for a new card; the page's own modal frames it. */
export function WindowPromptCardEditor(props: Omit<PromptCardEditorProps, "deps" | "card" | "framed"> & { cardId: string }) {
  const { PromptCardEditor } = shellParts();
  const deps = useWindowCardEditorDeps();
  const { cardId, ...rest } = props;
  const card = usePromptCardStore((s) => (cardId === "" ? null : (s.prompts.find((c) => c.id === cardId) ?? null)));
  return <PromptCardEditor {...rest} card={card} deps={deps} framed={false} />;
}
