// Small HTTP servers on 127.0.0.1 that record each request and answer from a
// handler, and an httpFetch port over node's fetch to reach them. Test-only.

import { createServer, type IncomingHttpHeaders } from "node:http";
import type { AddressInfo } from "node:net";
import { afterEach } from "vitest";
import type { HttpFetch } from "../ports";

export interface CapturedRequest {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: string;
}

export type FakeReply = { status: number; body: unknown; raw?: boolean } | "hang";

export interface FakeServer {
  url: string;
  requests: CapturedRequest[];
  close(): Promise<void>;
}

export async function startFakeServer(reply: (req: CapturedRequest) => FakeReply): Promise<FakeServer> {
  const requests: CapturedRequest[] = [];
  const server = createServer((req, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      const captured = {
        method: req.method ?? "",
        url: req.url ?? "",
        headers: req.headers,
        body: Buffer.concat(chunks).toString("utf8"),
      };
      requests.push(captured);
      const r = reply(captured);
      if (r === "hang") return;
      const text = r.raw ? String(r.body) : JSON.stringify(r.body);
      res.writeHead(r.status, { "content-type": r.raw ? "text/html" : "application/json" });
      res.end(text);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    requests,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** The httpFetch port over node's own fetch. */
export const nodeHttpFetch: HttpFetch = (url, init) => fetch(url, init);

/**
 * One fake server per test, closed after it: `serve(reply)` starts it answering
 * every request with `reply`, `current()` is the running one.
 */
export function fakeServerPerTest() {
  let server: FakeServer | undefined;
  afterEach(async () => {
    await server?.close();
    server = undefined;
  });
  return {
    async serve(reply: FakeReply): Promise<FakeServer> {
      server = await startFakeServer(() => reply);
      return server;
    },
    current(): FakeServer {
      if (!server) throw new Error("no fake server is running");
      return server;
    },
  };
}
