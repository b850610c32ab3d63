import { describe, expect, it } from "vitest";
import { encodeCase } from "./encode";

describe("encodeCase", () => {
  it.each([
    ["self-closing dc-import", '<dc-import name="Card" />', '<dc-import name="Card" ></dc-import>'],
    ["self-closing x-import, quoted > and /", `<X-Import from="./a/b.js" title='a>b' />`, `<X-Import from="./a/b.js" title='a>b' ></X-Import>`],
    ["unquoted slash value", "<dc-import name=Card data=a/b/>", "<dc-import name=Card data=a/b></dc-import>"],
    ["open import untouched", '<dc-import name="Card"></dc-import>', '<dc-import name="Card"></dc-import>'],
    ["helmet", "<Helmet><title>x</title></helmet >", "<sc-helmet><title>x</title></sc-helmet>"],
    ["helmet lookalike", "<helmets></helmets>", "<helmets></helmets>"],
    ["camel attribute", '<div tabIndex="0" onClick={{go}}>', '<div sc-camel-tab-index="0" sc-camel-on-click={{go}}>'],
    ["camel with spaces before =", "<i viewBox = '0 0 1 1'>", "<i sc-camel-view-box = '0 0 1 1'>"],
    ["lower-case and valueless names kept", "<input tabindex=1 autoFocus>", "<input tabindex=1 autoFocus>"],
    ["quoted value left alone", `<a title="x fooBar=1">`, `<a title="x fooBar=1">`],
    ["text left alone", "<p>say fooBar=1 here</p>", "<p>say fooBar=1 here</p>"],
    ["script and style left alone", "<script> a fooBar=1 </script><style> .x{ a fooBar=1 }</style>", "<script> a fooBar=1 </script><style> .x{ a fooBar=1 }</style>"],
    ["comment left alone", "<!-- <a fooBar=1> --><b fooBar=1>", "<!-- <a fooBar=1> --><b sc-camel-foo-bar=1>"],
    ["data- names kept", '<a data-fooBar="1">', '<a data-fooBar="1">'],
    ["raw wrap", "<TABLE><tbody><tr><th>h</th><td>d</td></tr></tbody></TABLE>", "<sc-raw-table><sc-raw-tbody><sc-raw-tr><sc-raw-th>h</sc-raw-th><sc-raw-td>d</sc-raw-td></sc-raw-tr></sc-raw-tbody></sc-raw-table>"],
    ["raw wrap keeps lookalikes", "<thead><tbodyx><trx><select class=s>", "<sc-raw-thead><tbodyx><trx><sc-raw-select class=s>"],
  ])("%s", (_, input, output) => {
    expect(encodeCase(input)).toBe(output);
  });
});
