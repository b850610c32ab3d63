import { useEffect, useId, useRef, type ReactNode } from "react";
import { permissionModes } from "../senders/assistantArgs";
import { LM_STUDIO, OLLAMA } from "../senders/localServer";
import type { Sender } from "../senders/types";
import type { AssistantSettingsStore } from "../settings/assistantSettings";
import { groupIntegrations, type IntegrationDescriptor } from "./descriptors";
import { LocalServerForm } from "./LocalServerForm";
import { SettingsSwitch } from "../../ui/shell/SettingsSwitch";
import type { IntegrationSwitchStore } from "./switchStore";
import { useModelConnection, type ModelConnection } from "./useModelConnection";

export interface AiIntegrationsSettingsProps {
  integrations: readonly IntegrationDescriptor[];
  senders: readonly Sender[];
  settingsStore: AssistantSettingsStore;
  switchStore: IntegrationSwitchStore;
}

function Field(props: { label: string; hint?: ReactNode; children(id: string): ReactNode }) {
  const id = useId();
  return (
    <div className="settings-field">
      <label htmlFor={id}>{props.label}</label>
      {props.children(id)}
      {props.hint && <p className="settings-hint">{props.hint}</p>}
    </div>
  );
}

function TextField(props: {
  label: string;
  value: string;
  onChange(value: string): void;
  placeholder?: string;
  hint?: ReactNode;
  masked?: boolean;
}) {
  return (
    <Field label={props.label} hint={props.hint}>
      {(id) => (
        <input
          id={id}
          type={props.masked ? "password" : "text"}
          autoComplete="off"
          spellCheck={false}
          placeholder={props.placeholder}
          value={props.value}
          onChange={(e) => props.onChange(e.target.value)}
        />
      )}
    </Field>
  );
}

/** A provider API's masked key field, written through on every edit, and its model. */
function KeyAndModel(props: {
  keyValue: string;
  setKey(value: string): void;
  keyPlaceholder: string;
  keyHint: string;
  model: string;
  setModel(value: string): void;
  modelPlaceholder: string;
}) {
  return (
    <>
      <TextField
        label="API key"
        masked
        value={props.keyValue}
        onChange={props.setKey}
        placeholder={props.keyPlaceholder}
        hint={props.keyHint}
      />
      <TextField label="Model" value={props.model} onChange={props.setModel} placeholder={props.modelPlaceholder} />
    </>
  );
}

const PERMISSION_HINT = (
  <>
    <code>acceptEdits</code>/<code>bypassPermissions</code> let Claude modify files in the workspace — use with care.{" "}
    <code>plan</code>/<code>default</code> wait for interactive approval: they work in a Terminal run, but a board run
    (headless) can’t answer that prompt, so it falls back to <code>acceptEdits</code>.
  </>
);

const LOCAL_SERVERS = {
  lmstudio: {
    profile: LM_STUDIO,
    urlField: "lmStudioUrl",
    setUrl: "setLmStudioUrl",
    modelField: "lmStudioModel",
    setModel: "setLmStudioModel",
    hints: {
      idleHint: "Start LM Studio’s local server, then connect to list its models.",
      errorHint: "Couldn’t reach LM Studio — start its local server from the Developer tab, then connect.",
      emptyHint: "No model loaded in LM Studio yet — load one there, then reconnect.",
    },
  },
  ollama: {
    profile: OLLAMA,
    urlField: "ollamaUrl",
    setUrl: "setOllamaUrl",
    modelField: "ollamaModel",
    setModel: "setOllamaModel",
    hints: {
      idleHint: "Make sure Ollama is running (ollama serve), then connect to list your models.",
      errorHint: "Couldn’t reach Ollama — start it with ‘ollama serve’, then connect.",
      emptyHint: "No models found — pull one with ‘ollama pull <model>’, then reconnect.",
    },
  },
} as const;

function IntegrationForm(props: {
  id: string;
  settingsStore: AssistantSettingsStore;
  lmstudio: ModelConnection;
  ollama: ModelConnection;
}) {
  const s = props.settingsStore();
  switch (props.id) {
    case "claude-cli":
      return (
        <>
          <TextField
            label="Binary path"
            value={s.claudePath}
            onChange={s.setClaudePath}
            placeholder="claude (resolved on PATH if blank)"
            hint="Set the absolute path if the CLI isn’t found (e.g. ~/.local/bin/claude)."
          />
          <Field label="Permission mode" hint={PERMISSION_HINT}>
            {(id) => (
              <select id={id} value={s.permissionMode} onChange={(e) => s.setPermissionMode(e.target.value)}>
                {permissionModes.map((m) => (
                  <option key={m} value={m}>
                    {m}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <TextField label="Model (optional)" value={s.model} onChange={s.setModel} placeholder="default" />
        </>
      );
    case "api":
      return (
        <KeyAndModel
          keyValue={s.apiKey}
          setKey={s.setApiKey}
          keyPlaceholder="sk-ant-…"
          keyHint="Stored locally. Returns text only — it can’t edit files (use the CLI for that)."
          model={s.apiModel}
          setModel={s.setApiModel}
          modelPlaceholder="claude-sonnet-4-6"
        />
      );
    case "gemini":
      return (
        <KeyAndModel
          keyValue={s.geminiKey}
          setKey={s.setGeminiKey}
          keyPlaceholder="AIza…"
          keyHint="Get a key from Google AI Studio. Stored locally; returns text only."
          model={s.geminiModel}
          setModel={s.setGeminiModel}
          modelPlaceholder="gemini-2.0-flash"
        />
      );
    case "lmstudio":
    case "ollama": {
      const local = LOCAL_SERVERS[props.id];
      return (
        <LocalServerForm
          providerName={local.profile.providerName}
          urlPlaceholder={local.profile.defaultUrl}
          url={s[local.urlField]}
          setUrl={s[local.setUrl]}
          model={s[local.modelField]}
          setModel={s[local.setModel]}
          conn={props.id === "lmstudio" ? props.lmstudio : props.ollama}
          {...local.hints}
        />
      );
    }
    default:
      return null;
  }
}

/** The "AI integrations" section of the settings: default target, switches and forms. */
export function AiIntegrationsSettings(props: AiIntegrationsSettingsProps) {
  const { settingsStore, switchStore } = props;
  const defaultTarget = settingsStore((s) => s.defaultTarget);
  const setDefaultTarget = settingsStore((s) => s.setDefaultTarget);
  // Subscribing to the map re-renders on every switch change.
  switchStore((s) => s.disabled);
  const { isEnabled: switchedOn, setEnabled } = switchStore.getState();
  const isEnabled = (id: string) => props.integrations.find((d) => d.id === id)?.toggleable === false || switchedOn(id);
  const lmstudio = useModelConnection(props.senders, "lmstudio");
  const ollama = useModelConnection(props.senders, "ollama");
  const groups = groupIntegrations(props.integrations);

  // Once per showing of the section, for the servers that are on at that moment.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    if (isEnabled("lmstudio")) lmstudio.connect();
    if (isEnabled("ollama")) ollama.connect();
  }, []);

  return (
    <div className="settings-section ai-integrations">
      <Field label="Default send target">
        {(id) => (
          <select id={id} value={defaultTarget} onChange={(e) => setDefaultTarget(e.target.value)}>
            {groups.map((g) => {
              const on = g.items.filter((d) => isEnabled(d.id));
              if (on.length === 0) return null;
              return (
                <optgroup key={g.key} label={g.label}>
                  {on.map((d) => (
                    <option key={d.id} value={d.id}>
                      {d.name}
                    </option>
                  ))}
                </optgroup>
              );
            })}
          </select>
        )}
      </Field>
      {groups.map((g) => (
        <section key={g.key} className="integration-group">
          <h4>{g.label}</h4>
          {g.hint && <p className="settings-hint">{g.hint}</p>}
          {g.items.map((d) => {
            const on = isEnabled(d.id);
            return (
              <div key={d.id} className="integration-entry">
                <div className="integration-head">
                  <div>
                    <div className="integration-name">{d.name}</div>
                    <p className="settings-hint">{d.description}</p>
                  </div>
                  <SettingsSwitch
                    on={on}
                    disabled={d.toggleable === false}
                    label={d.name}
                    onChange={(next) => setEnabled(d.id, next)}
                  />
                </div>
                {on && (
                  <IntegrationForm id={d.id} settingsStore={settingsStore} lmstudio={lmstudio} ollama={ollama} />
                )}
              </div>
            );
          })}
        </section>
      ))}
    </div>
  );
}
