// Loading and saving the per-user templates file through the host's two commands.
import { emptyTemplatesData, type TemplatesData } from "./types";

/** The two host commands over the templates file. */
export interface TemplatesHost {
  /** The file's text, or null when it does not exist. */
  readTemplates(): Promise<string | null>;
  writeTemplates(contents: string): Promise<unknown>;
}

export interface TemplatesFileStore {
  /** Never fails: anything unreadable reads as an empty library. */
  load(): Promise<TemplatesData>;
  /**
   * Loads for a change that will be saved. Rejects when the file exists but could not be read
   * or understood, so that the next save does not replace the user's text with an empty library.
   */
  loadForChange(): Promise<TemplatesData>;
  save(data: TemplatesData): Promise<void>;
}

export const UNREADABLE_TEMPLATES =
  "The prompt library file (templates.json) could not be read, so it was left untouched. Fix or remove it, then try again.";

interface Loaded {
  data: TemplatesData;
  readable: boolean;
}

const LIST_KEYS = ["prompts", "docs", "files", "hiddenPromptIds"] as const;

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Reads the text of the file; `readable` is false when writing over it would lose something. */
export function parseTemplatesText(text: string | null): Loaded {
  if (text === null || text === "") return { data: emptyTemplatesData(), readable: true };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { data: emptyTemplatesData(), readable: false };
  }
  if (!isPlainObject(value)) return { data: emptyTemplatesData(), readable: false };
  const data = emptyTemplatesData();
  let readable = true;
  for (const key of LIST_KEYS) {
    const list = value[key];
    if (list === undefined) continue;
    if (Array.isArray(list)) (data[key] as unknown[]) = list;
    else readable = false;
  }
  const overrides = value.categoryOverrides;
  if (isPlainObject(overrides)) data.categoryOverrides = overrides as Record<string, string>;
  else if (overrides !== undefined) readable = false;
  // A key of the wrong type lists as empty; a change is refused rather than dropping it.
  return { data, readable };
}

export function templatesJson(data: TemplatesData): string {
  const ordered: TemplatesData = {
    prompts: data.prompts,
    docs: data.docs,
    files: data.files,
    hiddenPromptIds: data.hiddenPromptIds,
    categoryOverrides: data.categoryOverrides,
  };
  return JSON.stringify(ordered, null, 2);
}

export function createTemplatesFileStore(host: TemplatesHost): TemplatesFileStore {
  const read = async (): Promise<Loaded> => {
    let text: string | null;
    try {
      text = await host.readTemplates();
    } catch {
      return { data: emptyTemplatesData(), readable: false };
    }
    return parseTemplatesText(typeof text === "string" ? text : null);
  };
  return {
    load: async () => (await read()).data,
    async loadForChange() {
      const loaded = await read();
      if (!loaded.readable) throw new Error(UNREADABLE_TEMPLATES);
      return loaded.data;
    },
    async save(data) {
      await host.writeTemplates(templatesJson(data));
    },
  };
}
