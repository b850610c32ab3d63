// The library as the walks on generated workspaces use it: wait until it lists a whole
// workspace, and open a note from its row.

const until = (browser, fn, message, timeout, ...args) =>
  browser.waitUntil(async () => browser.execute(fn, ...args), { timeout, interval: 100, timeoutMsg: message });

/** Shows Build and waits until the library's Documents head counts `count` notes. */
export const libraryCounts = (browser, count, timeout) =>
  until(
    browser,
    (want) => {
      document.querySelector('.app-rail [aria-label="Build"]')?.click();
      const head = [...document.querySelectorAll(".library .lib-head")].find((h) => h.textContent?.includes("Documents"));
      return head?.querySelector(".count")?.textContent === want;
    },
    "the library did not count every note",
    timeout,
    String(count),
  );

/** Presses and releases the pointer on the drawn library row of `relpath`; waits for its editor. */
export async function openFromLibrary(browser, relpath, timeout) {
  await browser.execute((rel) => {
    const row = document.querySelector(`.library .file-row[data-relpath="${CSS.escape(rel)}"]`);
    row.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, button: 0 }));
    window.dispatchEvent(new PointerEvent("pointerup", { bubbles: true, button: 0 }));
  }, relpath);
  await until(browser, (rel) => !!document.querySelector(`.editor[data-relpath="${CSS.escape(rel)}"]`), `${relpath} did not open`, timeout, relpath);
}
