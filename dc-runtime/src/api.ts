// The names a page carrying the runtime offers on its window, for the boot and for outside
// tools that stream templates, logic and props in.
import type { ComponentType } from "react";
import { boot } from "./boot";
import { StreamableLogic } from "./logic";
import type { DcEntry } from "./registry";
import type { Runtime } from "./runtime";

export interface WindowApi {
  __dcUpdate(name: string, kind: string, content: string, streaming: boolean): void;
  __dcSetProps(name: string, overrides: unknown): void;
  __dcRootName(): string;
  __dcAnnotatedTemplate(name: string): string | null;
  __dcTemplateSource(name: string): string | null;
  __dcBoot(): void;
  __dcRegistry: Record<string, DcEntry>;
  getDC(name: string): ComponentType<Record<string, unknown>>;
  DCLogic: typeof StreamableLogic;
  StreamableLogic: typeof StreamableLogic;
}

export const BOOTED_MESSAGE_TYPE = "__dc_booted";

/** The window API over one runtime; the root is "Root" until a boot names it. */
export function createWindowApi(rt: Runtime, doc: Document, win: Window): WindowApi {
  let rootName = "Root";

  const postBooted = (): void => {
    if (!win.parent || win.parent === win) return;
    const entry = rt.registry.entries[rootName];
    try {
      win.parent.postMessage(
        { type: BOOTED_MESSAGE_TYPE, rootName, propsMeta: entry?.propsMeta ?? null, preview: entry?.preview ?? null },
        "*",
      );
    } catch {
      // metadata that cannot be cloned, or a parent that is gone: the report is best effort
    }
  };

  return {
    __dcUpdate(name, kind, content, streaming) {
      rt.dcUpdate(name, kind, content, streaming);
      if (name === rootName && !streaming && kind === "props") postBooted();
    },
    __dcSetProps: (name, overrides) => rt.setProps(name, overrides),
    __dcRootName: () => rootName,
    __dcAnnotatedTemplate: (name) => rt.annotatedTemplate(name),
    __dcTemplateSource: (name) => rt.templateSource(name),
    __dcBoot() {
      const name = boot(rt, doc);
      if (name) rootName = name;
      postBooted();
    },
    __dcRegistry: rt.registry.entries,
    getDC: (name) => rt.getDC(name),
    DCLogic: StreamableLogic,
    StreamableLogic,
  };
}
