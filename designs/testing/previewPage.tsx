// Bundled into the real app page by the end-to-end suite: imports a pack through the app's own
// file adapter and shows it in the preview pane, full screen, the way the design page does.
// Installs `window.__designs`. Test-only.
import { useRef } from "react";
import { createRoot } from "react-dom/client";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { createShellAdapters } from "../../ui/shell/adapters";
import { useWorkspaceStore } from "../../ui/stores";
import type { DesignPack } from "../model/records";
import { DesignPreview } from "../preview/DesignPreview";
import { usePreviewEscape } from "../preview/usePreviewEscape";
import { createDesignService } from "../service/designService";

const adapters = createShellAdapters();
const designService = createDesignService({ fs: adapters.fs });
// The pane reaches only the design namespace.
const services = { designService } as unknown as Services;

const seen = { booted: [] as unknown[], results: [] as unknown[], escapes: 0 };
window.addEventListener("message", (e) => {
  const data = e.data as { type?: string; __result?: unknown } | null;
  if (data && data.type === "__dc_booted") seen.booted.push(data);
  else if (data && typeof data === "object" && "__result" in data) seen.results.push(data.__result);
});

function FullScreen({ pack }: { pack: DesignPack }) {
  const root = useRef<HTMLDivElement>(null);
  usePreviewEscape(true, root, () => {
    seen.escapes += 1;
  });
  return (
    <div ref={root} style={{ position: "fixed", inset: 0, zIndex: 2147483647, background: "#fff" }}>
      <DesignPreview pack={pack} fullscreen />
    </div>
  );
}

async function show(workspacePath: string, packId: string, sourceFolder: string, entryFile?: string) {
  await adapters.fs.grantAccess!(workspacePath);
  const files = await designService.importFolder(workspacePath, packId, sourceFolder);
  const pack: DesignPack = { id: packId, name: "E2E pack", files, entryFile, createdAt: Date.now(), updatedAt: Date.now() };
  useWorkspaceStore.setState({ workspace: { path: workspacePath, name: "ws" } });
  const host = document.body.appendChild(document.createElement("div"));
  createRoot(host).render(
    <ServicesProvider services={services}>
      <FullScreen pack={pack} />
    </ServicesProvider>,
  );
  return files.map((f) => f.name);
}

/** What the app page can see of the frame element and what the frame reported. */
function state() {
  const frame = document.querySelector<HTMLIFrameElement>("iframe.design-preview-frame");
  const box = frame?.parentElement;
  return {
    frame: frame ? { sandbox: frame.getAttribute("sandbox"), src: frame.getAttribute("src"), title: frame.title } : null,
    box: box ? { width: box.style.width, height: box.style.height, transform: box.style.transform } : null,
    ...seen,
  };
}

Object.assign(window, { __designs: { show, state } });
