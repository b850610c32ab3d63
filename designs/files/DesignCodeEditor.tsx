// The source editor of one design file. It is built anew for each file type; a new `value` that
// differs from the editor's text replaces the whole text.
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { useEffect, useRef } from "react";
import type { DesignFileKind } from "../model/records";
import { designEditorExtensions } from "./editorSetup";

export function DesignCodeEditor({
  value,
  fileType,
  onChange,
  onSave,
}: {
  value: string;
  fileType: DesignFileKind | string;
  onChange: (text: string) => void;
  onSave: () => void;
}) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const handlers = useRef({ onChange, onSave });
  handlers.current = { onChange, onSave };
  const valueRef = useRef(value);
  valueRef.current = value;

  useEffect(() => {
    const created = new EditorView({
      parent: host.current!,
      state: EditorState.create({
        doc: valueRef.current,
        extensions: designEditorExtensions(fileType, {
          onChange: (text) => handlers.current.onChange(text),
          onSave: () => handlers.current.onSave(),
        }),
      }),
    });
    view.current = created;
    return () => {
      created.destroy();
      view.current = null;
    };
  }, [fileType]);

  useEffect(() => {
    const current = view.current;
    if (current && current.state.doc.toString() !== value) {
      current.dispatch({ changes: { from: 0, to: current.state.doc.length, insert: value } });
    }
  }, [value]);

  return <div ref={host} className="design-code-editor" style={{ height: "100%", minHeight: 0 }} />;
}
