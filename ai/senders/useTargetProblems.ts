// What stands in the way of each target, asked once when a chooser opens: a chooser can then
// mark a target whose program is missing before a run fails on it.
import { useEffect, useRef, useState } from "react";
import { messageOf, type Sender } from "./types";

export type TargetProblems = Readonly<Record<string, string>>;

/** The reasons of the senders that can tell one; a sender without a problem is left out. */
export async function targetProblems(senders: readonly Pick<Sender, "id" | "unavailableReason">[]): Promise<TargetProblems> {
  const entries = await Promise.all(
    senders.map(async (s): Promise<[string, string | null]> => {
      if (!s.unavailableReason) return [s.id, null];
      try {
        return [s.id, await s.unavailableReason()];
      } catch (e) {
        return [s.id, messageOf(e)];
      }
    }),
  );
  return Object.fromEntries(entries.filter((e): e is [string, string] => typeof e[1] === "string" && e[1] !== ""));
}

export function useTargetProblems(senders: readonly Pick<Sender, "id" | "unavailableReason">[]): TargetProblems {
  const [problems, setProblems] = useState<TargetProblems>({});
  // Asked again only when the list of targets changes, not on every new array of the same ones.
  const key = senders.map((s) => s.id).join("\n");
  const latest = useRef(senders);
  latest.current = senders;
  useEffect(() => {
    const senders = latest.current;
    let live = true;
    void targetProblems(senders).then((found) => {
      if (live) setProblems(found);
    });
    return () => {
      live = false;
    };
  }, [key]);
  return problems;
}
