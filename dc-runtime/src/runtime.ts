// Wires the registry, the component host, the template compiler and the page services into
// the runtime one page uses, and takes template, logic and props updates.
import { compileTemplate } from "./compile";
import { createComponentFactory } from "./component";
import { createExternalModules } from "./external";
import { createEnsureFetched } from "./fetchDoc";
import { createHelmetManager } from "./helmet";
import { evalDcLogic, StreamableLogic, type LogicClass } from "./logic";
import { parseDataProps } from "./parse";
import { Placeholder } from "./placeholder";
import { createPseudoSheet } from "./pseudo";
import { h } from "./react";
import { createRegistry, type Registry } from "./registry";
import type { ComponentType } from "react";
import type { CompileHost, ParsedDc } from "./types";
import { messageOf } from "./util";

export type UpdateKind = "html" | "js" | "props";

export interface Runtime {
  registry: Registry;
  getDC(name: string): ComponentType<Record<string, unknown>>;
  updateHtml(name: string, html: string): void;
  updateJs(name: string, src: string): void;
  /** One update from an outside tool; a streaming template is shown as it grows. */
  dcUpdate(name: string, kind: string, content: string, streaming: boolean): void;
  setProps(name: string, overrides: unknown): void;
  adoptParsed(name: string, parsed: ParsedDc | null): void;
  markFetched(name: string): void;
  annotatedTemplate(name: string): string | null;
  templateSource(name: string): string | null;
  StreamableLogic: typeof StreamableLogic;
}

const STREAMING_CLASS = "sc-dc-streaming";

/** The runtime of one page; the start-up makes exactly one. */
export function createRuntime(doc: Document = document): Runtime {
  const registry = createRegistry();
  const pseudoClass = createPseudoSheet(doc);
  const helmet = createHelmetManager(doc, (name) => registry.get(name).htmlStreaming);
  const external = createExternalModules(() => registry.bumpAll());

  const updateHtml = (name: string, html: string): void => {
    const entry = registry.get(name);
    entry.html = html;
    try {
      entry.tpl = compileTemplate(html, host);
    } catch (err) {
      console.error("[dc-runtime] template compile FAILED for", name, err);
    }
    registry.bump(name);
  };

  const updateJs = (name: string, src: string): void => {
    const entry = registry.get(name);
    const seq = (entry.jsSeq ?? 0) + 1;
    entry.jsSeq = seq;
    try {
      const Logic = evalDcLogic(src);
      if (entry.jsSeq !== seq) return;
      if (typeof Logic !== "function") {
        entry.logicError = `${name}.dc.html: <script data-dc-script> must define \`class Component extends DCLogic\``;
      } else {
        entry.Logic = Logic as LogicClass;
        entry.logicError = null;
      }
    } catch (err) {
      if (entry.jsSeq !== seq) return;
      console.error("[dc-runtime] logic class eval FAILED for", name, "— the template renders with props only.", err);
      entry.logicError = `${name}: ${messageOf(err)}`;
    }
    registry.bump(name);
  };

  const ensureFetched = createEnsureFetched({ registry, updateHtml, updateJs });
  const factory = createComponentFactory(registry, ensureFetched);

  const host: CompileHost = {
    component: factory.getDC,
    placeholder: (props) => h(Placeholder, props),
    helmet: (node) => helmet.compile(node),
    loadExternal: external.load,
    resolveExternal: external.resolve,
    resolveExternalGlobal: external.resolveGlobal,
    resolveExternalError: external.getError,
    pseudoClass,
    within: factory.within,
  };

  const setStreaming = (name: string, kind: string, on: boolean): void => {
    const entry = registry.get(name);
    if (kind === "html") entry.htmlStreaming = on;
    else entry.jsStreaming = on;
    const any = Object.values(registry.entries).some((e) => e.htmlStreaming || e.jsStreaming);
    doc.documentElement.classList.toggle(STREAMING_CLASS, any);
    registry.bump(name);
  };

  const dcUpdate = (name: string, kind: string, content: string, streaming: boolean): void => {
    const entry = registry.get(name);
    if (streaming) entry.fetched = true;
    if (kind === "html") {
      setStreaming(name, "html", streaming);
      updateHtml(name, content);
    } else if (kind === "js") {
      setStreaming(name, "js", streaming);
      if (!streaming) updateJs(name, content);
    } else if (kind === "props") {
      const { props, preview } = parseDataProps(content);
      entry.propsMeta = props ?? undefined;
      entry.preview = preview;
      registry.bump(name);
    }
  };

  const setProps = (name: string, overrides: unknown): void => {
    registry.get(name).propOverrides =
      overrides && typeof overrides === "object" ? { ...(overrides as Record<string, unknown>) } : null;
    registry.bump(name);
  };

  const adoptParsed = (name: string, parsed: ParsedDc | null): void => {
    if (!parsed) return;
    const entry = registry.get(name);
    if (parsed.props) entry.propsMeta = parsed.props;
    if (parsed.preview) entry.preview = parsed.preview;
    if (parsed.template) updateHtml(name, parsed.template);
    if (parsed.js.trim()) updateJs(name, parsed.js);
  };

  return {
    registry,
    getDC: factory.getDC,
    updateHtml,
    updateJs,
    dcUpdate,
    setProps,
    adoptParsed,
    markFetched: (name) => {
      registry.get(name).fetched = true;
    },
    annotatedTemplate: (name) => registry.entries[name]?.tpl?.__annotated ?? null,
    templateSource: (name) => registry.entries[name]?.html || null,
    StreamableLogic,
  };
}
