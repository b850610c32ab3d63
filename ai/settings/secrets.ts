// API keys live in memory and in the OS credential store, reached through the host's
// secret commands. Nothing here logs or reports a key; failures read as "no key".

import type { HostInvoke } from "../ports";

export const ANTHROPIC_KEY_ACCOUNT = "anthropic-api-key";
export const GEMINI_KEY_ACCOUNT = "gemini-api-key";

/** The stored credential, or null when there is none or the store fails. Never throws. */
export async function readSecret(invoke: HostInvoke, key: string): Promise<string | null> {
  try {
    const value = await invoke("read_secret", { key });
    return typeof value === "string" ? value : null;
  } catch {
    return null;
  }
}

/** Stores a credential (an empty value deletes it); true on success. Never throws. */
export async function writeSecret(invoke: HostInvoke, key: string, value: string): Promise<boolean> {
  try {
    await invoke("write_secret", { key, value });
    return true;
  } catch {
    return false;
  }
}

export interface SecretWriter {
  /** Queues a write; resolves with whether the value (or a later one that replaced it) was stored. */
  write(key: string, value: string): Promise<boolean>;
}

/**
 * Key fields write on every edit without waiting. Writes of one key go out one at
 * a time, so the host sees them in the order of the edits and the last edit is what
 * stays stored; edits made while a write is out are folded into one write of the
 * newest value.
 */
export function createSecretWriter(invoke: HostInvoke): SecretWriter {
  interface Lane {
    busy: boolean;
    next: { value: string; waiters: Array<(ok: boolean) => void> } | null;
  }
  const lanes = new Map<string, Lane>();

  const drain = async (key: string, lane: Lane) => {
    lane.busy = true;
    while (lane.next) {
      const { value, waiters } = lane.next;
      lane.next = null;
      const ok = await writeSecret(invoke, key, value);
      for (const done of waiters) done(ok);
    }
    lane.busy = false;
  };

  return {
    write(key, value) {
      const lane = lanes.get(key) ?? { busy: false, next: null };
      lanes.set(key, lane);
      return new Promise<boolean>((resolve) => {
        const waiters = lane.next ? lane.next.waiters : [];
        waiters.push(resolve);
        lane.next = { value, waiters };
        if (!lane.busy) void drain(key, lane);
      });
    },
  };
}
