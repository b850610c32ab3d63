// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { useLayoutEffect, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useEscapeKey, useOwnEscape } from "./useEscapeKey";
import { useDialogs } from "./useDialogs";

afterEach(cleanup);

const escape = () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));

// A layout effect of a later sibling runs once the dialog is in the page and before the browser
// paints: the earliest moment a user could see it and press Escape. One Escape per test.
let pressed = false;
function EscapeOnceDialogShows() {
  useLayoutEffect(() => {
    if (pressed || !document.querySelector('[role="dialog"]')) return;
    pressed = true;
    escape();
  });
  return null;
}

function BubbleDialog({ onClose }: { onClose(): void }) {
  useEscapeKey(onClose);
  return <div role="dialog" />;
}

function OwnDialog({ onClose }: { onClose(): void }) {
  useOwnEscape(onClose);
  return <div role="dialog" />;
}

function PromptHost({ onClose }: { onClose(): void }) {
  const dialogs = useDialogs();
  useLayoutEffect(() => void dialogs.prompt({ title: "Name" }).then((v) => v === null && onClose()), []);
  return (
    <>
      {dialogs.dialogNode}
      <EscapeOnceDialogShows />
    </>
  );
}

describe("an Escape pressed as soon as the page changes", () => {
  it.each([
    ["a dialog that shares Escape with the overlays beneath", BubbleDialog],
    ["a dialog that keeps Escape to itself", OwnDialog],
    ["the shared prompt dialog", PromptHost],
  ])("closes %s", async (_name, Dialog) => {
    pressed = false;
    const onClose = vi.fn();
    function Page() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button onClick={() => setOpen(true)}>open</button>
          {open && <Dialog onClose={onClose} />}
          <EscapeOnceDialogShows />
        </>
      );
    }
    const { getByText } = render(<Page />);
    await act(async () => getByText("open").click());
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("reaches the view beneath once the dialog above it has gone", () => {
    const pressOnCommit = vi.fn();
    const closeView = vi.fn();
    let closeEditor = () => {};
    function Page() {
      const [editor, setEditor] = useState(true);
      closeEditor = () => setEditor(false);
      useEscapeKey(closeView);
      // The commit that takes the editor away presses Escape before the browser paints.
      useLayoutEffect(() => {
        if (!editor) escape();
      }, [editor]);
      return editor ? <OwnDialog onClose={pressOnCommit} /> : null;
    }
    render(<Page />);
    act(() => closeEditor());
    expect(closeView).toHaveBeenCalledTimes(1);
    expect(pressOnCommit).not.toHaveBeenCalled();
  });
});
