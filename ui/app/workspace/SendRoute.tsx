// The Send view with the send flow over this window's stores and services.
import { useMemo } from "react";
import { useStore } from "zustand";
import type { Doc } from "../../../documents";
import { appWiring } from "../appWiring";
import { runWiringFor } from "../runWiring";
import { useServices } from "../../stores/services";
import { projectRootPath, useProductsStore } from "../../../planning";
import { useActiveProductStore, useToastStore, useWorkspaceStore } from "../../stores";
import { usePromptCardStore, useRunJobStore } from "../../../ai";
import { shellParts } from "./parts";

const NO_CHANGES = new Map<string, never>();

export default function SendRoute({ productDocs }: { productDocs: readonly Doc[] }) {
  const { ContextStatsPanel, createSendFlow, MarkdownView, SendView, TokenCounts } = shellParts();
  const services = useServices();
  const { assistantSettings, integrationSwitches } = appWiring.aiStores();
  const settings = useStore(assistantSettings, (s) => s);
  useStore(integrationSwitches, (s) => s.disabled);
  const workspace = useWorkspaceStore((s) => s.workspace);
  const onSend = useMemo(() => {
    const activeProductId = () => {
      const ws = useWorkspaceStore.getState().workspace;
      return ws ? useActiveProductStore.getState().activeId(ws.path) : null;
    };
    return createSendFlow({
      workspace: () => useWorkspaceStore.getState().workspace,
      activeProductId,
      projectRoot: () => {
        const ws = useWorkspaceStore.getState().workspace;
        if (!ws) return null;
        const products = useProductsStore.getState().items;
        return projectRootPath({ workspacePath: ws.path, products, activeProductId: activeProductId() });
      },
      settings: () => assistantSettings.getState(),
      cards: usePromptCardStore,
      jobs: useRunJobStore,
      prompts: services.prompts,
      send: services.send,
      saveRunResult: runWiringFor(services).saveRunResult,
      toast: useToastStore.getState(),
    });
  }, [services, assistantSettings]);
  return (
    <TokenCounts>
      <SendView
        productDocs={productDocs}
        service={services.send}
        onSend={onSend}
        senders={services.senders}
        isEnabled={(id) => integrationSwitches.getState().isEnabled(id)}
        settings={settings}
        workspaceOpen={workspace !== null}
        renderStats={(stats) => <ContextStatsPanel stats={stats} deltas={NO_CHANGES} />}
        onOpenExternal={services.openExternal}
        Markdown={MarkdownView}
      />
    </TokenCounts>
  );
}
