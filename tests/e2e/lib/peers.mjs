// Stand-in peers the suites talk to in place of the real ones.
import { createServer } from "node:http";

/**
 * A local model server on 127.0.0.1 that lists one model, "tiny-local", and answers a chat with
 * "local says: <n> chars" (n the length of the first message) in a markdown fence.
 * Resolves { server, requests, port }.
 */
export function fakeLmStudio() {
  const requests = [];
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", () => {
      requests.push({ method: req.method, url: req.url, body: body ? JSON.parse(body) : null });
      res.setHeader("content-type", "application/json");
      if (req.method === "GET" && req.url === "/v1/models") return res.end(JSON.stringify({ data: [{ id: "tiny-local" }] }));
      if (req.method === "POST" && req.url === "/v1/chat/completions") {
        const { messages } = JSON.parse(body);
        return res.end(
          JSON.stringify({
            choices: [{ message: { content: "```md\nlocal says: " + messages[0].content.length + " chars\n```" } }],
            usage: { prompt_tokens: 11, completion_tokens: 4 },
          }),
        );
      }
      res.statusCode = 404;
      res.end(JSON.stringify({ error: "no route" }));
    });
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok({ server, requests, port: server.address().port })));
}
