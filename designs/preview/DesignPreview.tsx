// The Preview tab of a design pack: builds the pack into one document and shows it in a frame
// sandboxed to scripts only. The desktop webview never fires the load of a `blob:` or `srcdoc`
// frame, so the frame loads the application's own frame page and gets the document by message.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { useServices, type Services } from "../../ui/stores/services";
import { errorText } from "../../ui/shell/errorText";
import { Icon } from "../../ui/shell/icons";
import { useWorkspaceStore } from "../../ui/stores";
import { designEntryFile, type DesignPack } from "../model/records";
import type { DesignPackService } from "../service/designService";
import {
  frameDocument,
  injectPreviewScripts,
  isComponentDocument,
  previewSizeHint,
  type PreviewHtmlMessage,
  type PreviewSizeHint,
} from "./previewScripts";

export const PREVIEW_FRAME_PAGE = "/design-preview-frame.html";
/** The class of the frame element, by which the design page finds the frame's window. */
export const PREVIEW_FRAME_CLASS = "design-preview-frame";
const SCALE_MARGIN = 16;

function designService(services: Services): DesignPackService {
  return services.designService;
}

/** The chosen page when it names an HTML file of the pack, else the pack's entry file. */
function validPage(pack: DesignPack, chosen: string | undefined): string | undefined {
  if (chosen && pack.files.some((f) => f.type === "html" && f.name === chosen)) return chosen;
  return designEntryFile(pack);
}

export function scaleFactor(container: { w: number; h: number }, hint: PreviewSizeHint): number {
  return Math.min((container.w - 2 * SCALE_MARGIN) / hint.width, (container.h - 2 * SCALE_MARGIN) / hint.height);
}

interface Built {
  html: string | null;
  count: number;
  hint: PreviewSizeHint | null;
}

export function DesignPreview({ pack, fullscreen = false }: { pack: DesignPack; fullscreen?: boolean }) {
  const services = useServices();
  const workspacePath = useWorkspaceStore((s) => s.workspace?.path ?? null);

  // The chosen page is checked again whenever the pack or its file count changes.
  const packKey = `${pack.id}\u0000${pack.files.length}`;
  const [chosenFor, setChosenFor] = useState(packKey);
  const [chosen, setChosen] = useState<string | undefined>(() => designEntryFile(pack));
  let page = chosen;
  if (chosenFor !== packKey) {
    page = validPage(pack, chosen);
    setChosenFor(packKey);
    setChosen(page);
  }

  const [built, setBuilt] = useState<Built>({ html: null, count: 0, hint: null });
  const [building, setBuilding] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef(0);

  const build = useCallback(async () => {
    if (!workspacePath) return;
    const run = ++latest.current;
    setBuilding(true);
    setError(null);
    try {
      let html = await designService(services).buildPreview(workspacePath, pack, page);
      const hint = previewSizeHint(html);
      if (isComponentDocument(html)) html = await injectPreviewScripts(html);
      // Builds are not cancelled; only the newest one's outcome is shown.
      if (run === latest.current) setBuilt((b) => ({ html: frameDocument(html), count: b.count + 1, hint }));
    } catch (err) {
      if (run === latest.current) setError(errorText(err));
    } finally {
      if (run === latest.current) setBuilding(false);
    }
    // The pack's other fields (name, tag, release, notes) never change the document.
  }, [services, workspacePath, pack.id, pack.entryFile, pack.files.length, page]);

  useEffect(() => {
    void build();
  }, [build]);

  const htmlFiles = pack.files.filter((f) => f.type === "html");
  const compilesJsx = pack.files.some((f) => f.type === "jsx" || f.type === "tsx");
  const scaled = fullscreen && built.hint !== null;

  let body;
  if (error !== null) {
    body = (
      <div className="design-preview-error" style={{ margin: "auto", color: "var(--danger)", textAlign: "center", padding: 16 }}>
        {error}
      </div>
    );
  } else if (built.html !== null) {
    const frame = (
      <PreviewFrame key={`${built.count}-${scaled ? "scaled" : "plain"}`} html={built.html} title={`Preview: ${pack.name}`} />
    );
    body = scaled ? <ScaledBox hint={built.hint!} html={built.html}>{frame}</ScaledBox> : frame;
  } else {
    body = (
      <div className="muted" style={{ margin: "auto", textAlign: "center" }}>
        {building ? "Building preview…" : "No HTML entry file"}
      </div>
    );
  }

  return (
    <div className="design-preview" style={{ display: "flex", flexDirection: "column", height: "100%", minHeight: 0 }}>
      <div className="design-preview-bar">
        {htmlFiles.length > 1 ? (
          <select className="input" aria-label="Preview file" value={page ?? ""} onChange={(e) => setChosen(e.target.value)}>
            {htmlFiles.map((f) => (
              <option key={f.id} value={f.name}>
                {f.name}
              </option>
            ))}
          </select>
        ) : (
          <span className="design-preview-page">{page ?? "No entry file"}</span>
        )}
        {compilesJsx && <span className="muted">· JSX compiled via sucrase</span>}
        <span style={{ flex: 1 }} />
        <button
          type="button"
          className="btn btn-icon"
          title="Refresh preview"
          aria-label="Refresh preview"
          disabled={building}
          onClick={() => void build()}
        >
          <Icon name="refresh-cw" />
        </button>
      </div>
      <div className="design-preview-body" style={{ flex: 1, minHeight: 0, display: "flex" }}>
        {body}
      </div>
    </div>
  );
}

/** One frame per build: it loads the frame page and, on each load, is handed the document. */
function PreviewFrame({ html, title }: { html: string; title: string }) {
  const ref = useRef<HTMLIFrameElement>(null);
  const htmlRef = useRef(html);
  htmlRef.current = html;
  const onLoad = () => {
    const message: PreviewHtmlMessage = { __vantrelPreviewHtml: htmlRef.current };
    // The sandboxed frame has an opaque origin, which no named target origin matches.
    ref.current?.contentWindow?.postMessage(message, "*");
  };
  return (
    <iframe
      ref={ref}
      className={PREVIEW_FRAME_CLASS}
      src={PREVIEW_FRAME_PAGE}
      sandbox="allow-scripts"
      title={title}
      onLoad={onLoad}
      style={{ border: 0, background: "#fff", width: "100%", height: "100%", display: "block" }}
    />
  );
}

/** The design at its own size, scaled to fit the container with a margin on the limiting side. */
function ScaledBox({ hint, html, children }: { hint: PreviewSizeHint; html: string; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<{ w: number; h: number } | null>(null);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => setSize({ w: el.clientWidth, h: el.clientHeight });
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [html]);
  const factor = size ? scaleFactor(size, hint) : 1;
  return (
    <div
      ref={ref}
      className="design-preview-scaled"
      style={{ flex: 1, overflow: "hidden", display: "flex", alignItems: "center", justifyContent: "center", minWidth: 0 }}
    >
      <div
        className="design-preview-box"
        style={{ width: hint.width, height: hint.height, flexShrink: 0, transform: `scale(${factor})`, transformOrigin: "center center" }}
      >
        {children}
      </div>
    </div>
  );
}
