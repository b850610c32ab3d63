// The three template calls the picker and the editor make. The frame types the templates
// namespace loosely, so each member is checked before use and a missing one fails with a message.
import type { Services } from "../../ui/stores/services";
import type { DocTemplate } from "./docTemplate";

export interface DocTemplateActions {
  listDocTemplates(): Promise<Record<string, unknown>[]>;
  saveDocTemplate(template: DocTemplate): Promise<void>;
  deleteDocTemplate(id: string): Promise<void>;
}

type Call = (...args: never[]) => Promise<unknown>;

export function docTemplateActions(templates: Services["templates"]): DocTemplateActions {
  const member = (name: keyof DocTemplateActions) => {
    const fn: unknown = templates[name];
    if (typeof fn !== "function") throw new Error("Document templates are not available.");
    return fn.bind(templates) as Call;
  };
  return {
    listDocTemplates: async () => (await (member("listDocTemplates") as () => Promise<Record<string, unknown>[]>)()) ?? [],
    saveDocTemplate: async (template) => void (await (member("saveDocTemplate") as (t: DocTemplate) => Promise<unknown>)(template)),
    deleteDocTemplate: async (id) => void (await (member("deleteDocTemplate") as (id: string) => Promise<unknown>)(id)),
  };
}
