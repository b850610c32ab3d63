// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { createTypingGuard } from "./typingGuard";

afterEach(() => document.body.replaceChildren());

const field = (html: string) => {
  document.body.innerHTML = html;
  const el = document.body.firstElementChild as HTMLElement;
  el.focus();
  return el;
};
const type = (el: HTMLElement) => el.dispatchEvent(new Event("input", { bubbles: true }));

describe("the typing guard", () => {
  it.each([
    { name: "a text field typed in", html: "<input>", act: type, typing: true },
    { name: "a text area typed in", html: "<textarea></textarea>", act: type, typing: true },
    { name: "a text field only focused", html: "<input>", act: () => undefined, typing: false },
    { name: "a check box clicked", html: '<input type="checkbox">', act: type, typing: false },
    { name: "the document editor typed in", html: '<div contenteditable="true"></div>', act: type, typing: false },
    { name: "a typed field left", html: "<input>", act: (el: HTMLElement) => (type(el), el.blur()), typing: false },
    { name: "a typed field removed with its dialog", html: "<input>", act: (el: HTMLElement) => (type(el), el.remove()), typing: false },
  ])("$name: typing is $typing", ({ html, act, typing }) => {
    const guard = createTypingGuard(document);
    act(field(html));
    expect(guard.typing()).toBe(typing);
    guard.stop();
  });
});
