// Text fields set as typing would, again until the page holds them: a field drawn a second time
// just after it first shows (a form filled in from its store) would otherwise drop a value set
// in between, which no hand is quick enough to type.
import { waitFor } from "./app.mjs";

/** Sets each [selector, text] field until all of them read their text. */
export const keepFilled = (browser, fields, message = "the fields did not keep their text") =>
  waitFor(
    browser,
    (list) =>
      list.every(([selector, text]) => {
        const field = document.querySelector(selector);
        if (!field) return false;
        if (field.value === text) return true;
        const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
        Object.getOwnPropertyDescriptor(proto, "value").set.call(field, text);
        field.dispatchEvent(new Event("input", { bubbles: true }));
        return false;
      }),
    message,
    fields,
  );
