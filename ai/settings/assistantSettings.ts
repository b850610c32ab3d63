import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import type { HostInvoke, PreferenceStorage } from "../ports";
import { LM_STUDIO, OLLAMA } from "../senders/localServer";
import {
  ANTHROPIC_KEY_ACCOUNT,
  createSecretWriter,
  GEMINI_KEY_ACCOUNT,
  readSecret,
  type SecretWriter,
} from "./secrets";

export const ASSISTANT_SETTINGS_NAME = "vantrel-prompt-settings";

export const promptGroupingChoices: ReadonlyArray<{ value: string; label: string }> = [
  { value: "category", label: "By category" },
  { value: "stage", label: "By stage" },
  { value: "kind", label: "By kind" },
  { value: "none", label: "None" },
];

export interface AssistantSettingsFields {
  defaultTarget: string;
  claudePath: string;
  permissionMode: string;
  model: string;
  apiKey: string;
  apiModel: string;
  lmStudioUrl: string;
  lmStudioModel: string;
  ollamaUrl: string;
  ollamaModel: string;
  geminiKey: string;
  geminiModel: string;
  promptGrouping: string;
  docGrouping: string;
}

type Setters = {
  [K in keyof AssistantSettingsFields as `set${Capitalize<K & string>}`]: (value: AssistantSettingsFields[K]) => void;
};

export type AssistantSettingsState = AssistantSettingsFields & Setters;

export const assistantSettingsDefaults: AssistantSettingsFields = {
  defaultTarget: "copy",
  claudePath: "",
  permissionMode: "plan",
  model: "",
  apiKey: "",
  apiModel: "claude-sonnet-4-6",
  lmStudioUrl: LM_STUDIO.defaultUrl,
  lmStudioModel: "",
  ollamaUrl: OLLAMA.defaultUrl,
  ollamaModel: "",
  geminiKey: "",
  geminiModel: "gemini-2.0-flash",
  promptGrouping: "category",
  docGrouping: "type",
};

const KEY_FIELDS = ["apiKey", "geminiKey"] as const;

/** The saved form: every field in table order except the two API keys. */
export function persistedAssistantSettings(state: AssistantSettingsFields): Record<string, string> {
  const saved: Record<string, string> = {};
  for (const field of Object.keys(assistantSettingsDefaults) as Array<keyof AssistantSettingsFields>) {
    if ((KEY_FIELDS as readonly string[]).includes(field)) continue;
    saved[field] = state[field];
  }
  return saved;
}

export interface AssistantSettingsDeps {
  /** The settings-backed storage of the persisted preference stores. */
  storage: PreferenceStorage;
  /** The host channel, for the credential store. */
  invoke: HostInvoke;
}

/**
 * The assistant settings of this window. The keys are kept out of the saved state;
 * once the saved fields have loaded (or failed to), `reconcileApiKeys` runs once.
 */
export function createAssistantSettingsStore(deps: AssistantSettingsDeps) {
  const writer = createSecretWriter(deps.invoke);
  let reconciled = false;

  const store = create<AssistantSettingsState>()(
    persist(
      (set) => {
        const setter =
          <K extends keyof AssistantSettingsFields>(field: K) =>
          (value: AssistantSettingsFields[K]) =>
            set({ [field]: value } as Pick<AssistantSettingsFields, K>);
        return {
          ...assistantSettingsDefaults,
          setDefaultTarget: setter("defaultTarget"),
          setClaudePath: setter("claudePath"),
          setPermissionMode: setter("permissionMode"),
          setModel: setter("model"),
          setApiKey: (value) => {
            set({ apiKey: value });
            void writer.write(ANTHROPIC_KEY_ACCOUNT, value);
          },
          setApiModel: setter("apiModel"),
          setLmStudioUrl: setter("lmStudioUrl"),
          setLmStudioModel: setter("lmStudioModel"),
          setOllamaUrl: setter("ollamaUrl"),
          setOllamaModel: setter("ollamaModel"),
          setGeminiKey: (value) => {
            set({ geminiKey: value });
            void writer.write(GEMINI_KEY_ACCOUNT, value);
          },
          setGeminiModel: setter("geminiModel"),
          setPromptGrouping: setter("promptGrouping"),
          setDocGrouping: setter("docGrouping"),
        };
      },
      {
        name: ASSISTANT_SETTINGS_NAME,
        version: 0,
        storage: createJSONStorage(() => deps.storage),
        partialize: (state) => persistedAssistantSettings(state),
        // With a synchronous storage this fires before `store` is assigned; the
        // microtask waits for that.
        onRehydrateStorage: () => () => {
          queueMicrotask(() => {
            if (reconciled) return;
            reconciled = true;
            void reconcileApiKeys(store, {
              read: (key) => readSecret(deps.invoke, key),
              writer,
            });
          });
        },
      },
    ),
  );
  return store;
}

export type AssistantSettingsStore = ReturnType<typeof createAssistantSettingsStore>;

export interface ReconcileDeps {
  read(key: string): Promise<string | null>;
  writer: SecretWriter;
}

type KeyStore = {
  getState(): AssistantSettingsFields;
  setState(partial: Partial<AssistantSettingsFields>): unknown;
};

/**
 * Brings the keys in memory and the credential store together after load: a stored
 * credential wins; a key that only came from the settings file (an earlier version
 * kept it there) is moved into the credential store; then the settings are saved
 * again so that no copy of a key stays in the file.
 */
export async function reconcileApiKeys(store: KeyStore, deps: ReconcileDeps): Promise<void> {
  const start = store.getState();
  const hadKey = start.apiKey !== "" || start.geminiKey !== "";
  const [anthropic, gemini] = await Promise.all([deps.read(ANTHROPIC_KEY_ACCOUNT), deps.read(GEMINI_KEY_ACCOUNT)]);

  const settle = async (field: (typeof KEY_FIELDS)[number], account: string, stored: string | null) => {
    const inMemory = store.getState()[field];
    // An edit made while the credentials were read has already been written; it stands.
    if (inMemory !== start[field]) return;
    if (stored !== null && stored !== inMemory) store.setState({ [field]: stored });
    else if (stored === null && inMemory !== "") await deps.writer.write(account, inMemory);
  };
  await settle("apiKey", ANTHROPIC_KEY_ACCOUNT, anthropic);
  await settle("geminiKey", GEMINI_KEY_ACCOUNT, gemini);

  if (hadKey) store.setState({});
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

/**
 * The getters the senders read at every call. Saved values are taken as stored, so
 * a field that is not text reads as empty rather than breaking a send.
 */
export function assistantSettingsGetters(store: { getState(): AssistantSettingsFields }) {
  const s = () => store.getState();
  return {
    claude: () => ({ claudePath: text(s().claudePath), permissionMode: text(s().permissionMode), model: text(s().model) }),
    api: () => ({ apiKey: text(s().apiKey), model: text(s().apiModel) }),
    gemini: () => ({ apiKey: text(s().geminiKey), model: text(s().geminiModel) }),
    lmstudio: () => ({ baseUrl: text(s().lmStudioUrl), model: text(s().lmStudioModel) }),
    ollama: () => ({ baseUrl: text(s().ollamaUrl), model: text(s().ollamaModel) }),
  };
}
