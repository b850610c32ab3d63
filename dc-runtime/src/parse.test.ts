// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { dcNameFromPath, parseDataProps, parseDcDocument, parseDcText } from "./parse";

describe("parseDataProps", () => {
  it.each<[string | null | undefined, unknown]>([
    [null, { props: null, preview: null }],
    ["", { props: null, preview: null }],
    ["[1,2]", { props: null, preview: null }],
    ["null", { props: null, preview: null }],
    ["42", { props: null, preview: null }],
    ["not json", { props: null, preview: null }],
    ['{"$preview":{"width":390,"height":844},"$other":1,"title":{"type":"string"}}', {
      props: { title: { type: "string" } },
      preview: { width: 390, height: 844 },
    }],
    ['{"$preview":null,"$x":1}', { props: null, preview: null }],
    ['{"$preview":"390x844","b":1,"a":2}', { props: { b: 1, a: 2 }, preview: null }],
  ])("%s", (raw, expected) => {
    expect(parseDataProps(raw)).toEqual(expected);
  });

  it("keeps the JSON's key order", () => {
    expect(Object.keys(parseDataProps('{"z":1,"$p":0,"a":2}').props ?? {})).toEqual(["z", "a"]);
  });
});

describe("dcNameFromPath", () => {
  it.each<[string | undefined, string]>([
    ["/pack/Card.dc.html", "Card"],
    ["/pack/index.html", "index"],
    ["/pack/page.htm", "page"],
    ["/pack/", "Root"],
    ["", "Root"],
    [undefined, "Root"],
    ["/design-preview-frame.html", "design-preview-frame"],
    ["/a/My%20Card.dc.html", "My Card"],
    ["/a/bad%zz.html", "bad%zz"],
    ["/a/Card.DC.HTML", "Card.DC.HTML"],
    ["/a/.dc.html", "Root"],
    ["/a/x.html.dc.html", "x"],
  ])("%s", (path, name) => {
    expect(dcNameFromPath(path)).toBe(name);
  });
});

describe("parseDcText", () => {
  it("keeps the raw template between the first opening and the last closing tag", () => {
    const src = [
      "<html><body>",
      '<x-dc class="c"><table><sc-for list="{{rows}}"><tr><td>{{item}}</td></tr></sc-for></table>',
      "<x-dc>inner</x-dc></x-dc>",
      '<script data-dc-script data-props=\'{"title":1,"$preview":{"width":10,"height":20}}\'>class Component extends DCLogic {}</script>',
      "</body></html>",
    ].join("");
    expect(parseDcText(src)).toEqual({
      template: '<table><sc-for list="{{rows}}"><tr><td>{{item}}</td></tr></sc-for></table><x-dc>inner</x-dc>',
      js: "class Component extends DCLogic {}",
      props: { title: 1 },
      preview: { width: 10, height: 20 },
    });
  });

  it.each([
    ["no opening tag", "<div>nothing</div>"],
    ["closing before opening", "</x-dc><x-dc>late"],
    ["an x-dcard is no opening tag", "<x-dcard>a</x-dcard></x-dc>"],
  ])("gives null for %s", (_, src) => {
    expect(parseDcText(src)).toBeNull();
  });

  it("reads a document without a logic script", () => {
    expect(parseDcText("<x-dc>hi</x-dc>")).toEqual({ template: "hi", js: "", props: null, preview: null });
  });
});

describe("parseDcDocument", () => {
  it("takes only the first x-dc element's parsed content", () => {
    const doc = new DOMParser().parseFromString(
      '<x-dc><p tabIndex="1">one</p></x-dc><x-dc>two</x-dc><script data-dc-script>let x;</script>',
      "text/html",
    );
    expect(parseDcDocument(doc)).toEqual({ template: '<p tabindex="1">one</p>', js: "let x;", props: null, preview: null });
  });

  it("gives null without x-dc", () => {
    expect(parseDcDocument(new DOMParser().parseFromString("<p>x</p>", "text/html"))).toBeNull();
  });
});
