import { useId } from "react";
import type { ModelConnection } from "./useModelConnection";

export interface LocalServerFormProps {
  providerName: string;
  urlPlaceholder: string;
  url: string;
  setUrl(url: string): void;
  model: string;
  setModel(model: string): void;
  conn: ModelConnection;
  idleHint: string;
  errorHint: string;
  emptyHint: string;
}

function statusLine(p: LocalServerFormProps): { text: string; tone: "muted" | "success" | "error" } {
  switch (p.conn.status) {
    case "connecting":
      return { text: `Connecting to ${p.providerName}…`, tone: "muted" };
    case "connected": {
      const n = p.conn.models.length;
      return { text: `Connected · ${n} ${n === 1 ? "model" : "models"} available`, tone: "success" };
    }
    case "error":
      return { text: p.errorHint, tone: "error" };
    default:
      return { text: p.idleHint, tone: "muted" };
  }
}

/** The address, connect button, status and model chooser of one local model server. */
export function LocalServerForm(props: LocalServerFormProps) {
  const urlId = useId();
  const modelId = useId();
  const { conn } = props;
  const connecting = conn.status === "connecting";
  const status = statusLine(props);
  return (
    <div className="local-server-form">
      <div className="settings-field">
        <label htmlFor={urlId}>Server URL</label>
        <div className="settings-field-row">
          <input
            id={urlId}
            type="text"
            spellCheck={false}
            placeholder={props.urlPlaceholder}
            value={props.url}
            onChange={(e) => props.setUrl(e.target.value)}
          />
          <button type="button" className="btn btn-outline" disabled={connecting || !props.url.trim()} onClick={() => conn.connect()}>
            {connecting ? "Connecting…" : conn.status === "connected" ? "Reconnect" : "Connect"}
          </button>
        </div>
        <p className={`settings-hint tone-${status.tone}`} role="status">
          {status.text}
        </p>
      </div>
      {conn.status === "connected" && (
        <div className="settings-field">
          <label htmlFor={modelId}>Model</label>
          {conn.models.length > 0 ? (
            <select id={modelId} value={props.model} onChange={(e) => props.setModel(e.target.value)}>
              <option value="">Select a model…</option>
              {conn.models.map((m) => (
                <option key={m} value={m}>
                  {m}
                </option>
              ))}
            </select>
          ) : (
            <p className="settings-hint">{props.emptyHint}</p>
          )}
        </div>
      )}
    </div>
  );
}
