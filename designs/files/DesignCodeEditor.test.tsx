// @vitest-environment jsdom
import { EditorView } from "@codemirror/view";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DesignCodeEditor } from "./DesignCodeEditor";
import { designLanguage } from "./editorSetup";

afterEach(cleanup);

const viewOf = () => EditorView.findFromDOM(document.querySelector(".design-code-editor .cm-editor") as HTMLElement)!;

describe("design code editor", () => {
  // JSX elements and interface declarations are each read only by their own dialect.
  it.each([
    ["tsx", true, true],
    ["jsx", true, false],
    ["ts", false, true],
    ["js", false, false],
  ])("parses %s with JSX %s and TypeScript %s", (type, jsx, ts) => {
    const parse = (text: string) => designLanguage(type)!.language.parser.parse(text).toString();
    expect(parse("let a = <b>x</b>;").includes("JSXElement")).toBe(jsx);
    expect(parse("interface A { x: number }").includes("InterfaceDeclaration")).toBe(ts);
  });

  it.each(["json", "svg", "other"])("opens %s as plain text", (type) => {
    expect(designLanguage(type)).toBeNull();
  });

  it.each([
    ["html", "html"],
    ["css", "css"],
  ])("gives %s its own mode", (type, name) => {
    expect(designLanguage(type)!.language.name).toBe(name);
  });

  it("reports every change and saves with Mod-s through the latest callbacks, without a new editor", () => {
    const first = { onChange: vi.fn(), onSave: vi.fn() };
    const { rerender } = render(<DesignCodeEditor value="ab" fileType="js" {...first} />);
    const view = viewOf();
    const latest = { onChange: vi.fn(), onSave: vi.fn() };
    rerender(<DesignCodeEditor value="ab" fileType="js" {...latest} />);
    expect(viewOf()).toBe(view);
    view.dispatch({ changes: { from: 2, insert: "c" } });
    expect(latest.onChange).toHaveBeenCalledWith("abc");
    fireEvent.keyDown(view.contentDOM, { key: "s", code: "KeyS", ctrlKey: true });
    expect(latest.onSave).toHaveBeenCalledTimes(1);
    expect(first.onChange).not.toHaveBeenCalled();
    expect(first.onSave).not.toHaveBeenCalled();
  });

  it("replaces its text with a differing value and starts a new editor for a new type", () => {
    const props = { onChange: vi.fn(), onSave: vi.fn() };
    const { rerender, unmount } = render(<DesignCodeEditor value="one" fileType="css" {...props} />);
    const view = viewOf();
    rerender(<DesignCodeEditor value="two" fileType="css" {...props} />);
    expect(view.state.doc.toString()).toBe("two");
    rerender(<DesignCodeEditor value="two" fileType="json" {...props} />);
    expect(viewOf()).not.toBe(view);
    expect(viewOf().state.doc.toString()).toBe("two");
    expect(document.querySelectorAll(".cm-editor")).toHaveLength(1);
    unmount();
    expect(document.querySelector(".cm-editor")).toBeNull();
  });
});
