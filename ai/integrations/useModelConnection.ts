import { useCallback, useEffect, useRef, useState } from "react";
import type { Sender } from "../senders/types";

export type ConnectionStatus = "idle" | "connecting" | "connected" | "error";

export interface ModelConnection {
  models: string[];
  status: ConnectionStatus;
  connect(): void;
}

/**
 * The model list of one local server while the settings section is shown. Only the
 * latest connect counts, and a reply after the section closed is dropped.
 */
export function useModelConnection(senders: readonly Sender[], senderId: string): ModelConnection {
  const [models, setModels] = useState<string[]>([]);
  const [status, setStatus] = useState<ConnectionStatus>("idle");
  const latest = useRef(0);
  const mounted = useRef(true);
  const sendersRef = useRef(senders);
  sendersRef.current = senders;

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const connect = useCallback(() => {
    const sender = sendersRef.current.find((s) => s.id === senderId);
    if (!sender?.listModels) return;
    const attempt = ++latest.current;
    const current = () => mounted.current && attempt === latest.current;
    setStatus("connecting");
    sender.listModels().then(
      (list) => {
        if (!current()) return;
        setModels(list);
        setStatus("connected");
      },
      () => {
        if (!current()) return;
        setModels([]);
        setStatus("error");
      },
    );
  }, [senderId]);

  return { models, status, connect };
}
