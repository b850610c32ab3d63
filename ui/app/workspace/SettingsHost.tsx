// The settings modal with the sections other subsystems own: notifications, AI integrations,
// the prompt library and the product blocks (settings, connected folders, danger zone).
import { useMemo } from "react";
import type { Product } from "../../../planning";
import { AiIntegrationsSettings } from "../../../ai";
import { notificationEventGroups, useNotificationStore } from "../../../overviews";
import { appWiring } from "../appWiring";
import { useServices } from "../../stores/services";
import { useTemplateListStore, useToastStore } from "../../stores";
import { useProductsStore } from "../../../planning";
import { SettingsModal } from "./settings/SettingsModal";
import { shellParts } from "./parts";
import type { ProductBlockProps } from "./settings/ProductSettingsPane";
import type { ConfirmOptions } from "../../shell/useDialogs";

export function SettingsHost(props: {
  onClose(): void;
  initialSection: string | null;
  products: readonly Product[];
  activeProductId: string | null;
  workspacePath: string;
  confirm(options: ConfirmOptions): Promise<boolean>;
  onDeleteProduct(product: Product): Promise<boolean>;
  onDocsChanged(): void;
}) {
  const { ConnectedFoldersSection, createFolderSectionFlows, DangerZone, LibrarySettingsSection, ProductSettingsSection } = shellParts();
  const services = useServices();
  const products = useProductsStore((s) => s.items);
  const flows = useMemo(
    () =>
      createFolderSectionFlows({
        engine: services.connection,
        products: () => useProductsStore.getState().items,
        saveProducts: async (list) => {
          useProductsStore.getState().setItems(list);
          await services.products.saveAll(props.workspacePath, list);
        },
        toast: useToastStore.getState(),
      }),
    [services, props.workspacePath],
  );
  const blocks = useMemo(
    () => ({
      ProductSettingsSection,
      DangerZone,
      ConnectedFoldersSection: (p: ProductBlockProps) => (
        <ConnectedFoldersSection
          productId={p.productId}
          workspacePath={p.workspacePath}
          confirm={p.confirm}
          onReloadDocs={p.onDocsChanged}
          products={useProductsStore.getState().items}
          flows={flows}
          engine={services.connection}
        />
      ),
    }),
    [flows, services],
  );
  let ai = null;
  try {
    const { assistantSettings, integrationSwitches } = appWiring.aiStores();
    ai = (
      <AiIntegrationsSettings
        integrations={services.integrations}
        senders={services.senders}
        settingsStore={assistantSettings}
        switchStore={integrationSwitches}
      />
    );
  } catch {
    // A window without the AI stores shows the section as unavailable.
  }
  return (
    <SettingsModal
      {...props}
      products={products.length > 0 ? products : props.products}
      slots={{
        notifications: { store: useNotificationStore, groups: notificationEventGroups },
        ai: ai ?? undefined,
        library: <LibrarySettingsSection service={services.templates} lists={useTemplateListStore} toast={useToastStore.getState()} />,
        productBlocks: blocks,
      }}
    />
  );
}
