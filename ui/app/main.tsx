import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { invoke } from "../shell/transport";

// Start-up page of the native skeleton: proves the command channel by reading the
// settings file through the host and showing what came back.
function App() {
  const [answer, setAnswer] = useState<string>("…");
  useEffect(() => {
    invoke<string | null>("read_settings", {})
      .then((text) => setAnswer(text === null ? "no settings yet" : `${text.length} bytes of settings`))
      .catch((err: unknown) => setAnswer(`error: ${String(err)}`));
  }, []);
  return (
    <main style={{ fontFamily: "sans-serif", padding: 24 }}>
      <h1>Vantrel</h1>
      <p data-testid="host-answer">{answer}</p>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
