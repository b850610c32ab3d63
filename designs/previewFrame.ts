// The design preview frame: takes the document its parent hands over and writes it into itself.
window.addEventListener("message", (event: MessageEvent) => {
  if (event.source !== window.parent) return;
  const data = event.data as { __vantrelPreviewHtml?: unknown } | null;
  if (!data || typeof data.__vantrelPreviewHtml !== "string") return;
  document.open();
  document.write(data.__vantrelPreviewHtml);
  document.close();
});
