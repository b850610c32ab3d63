// The style audit of the screenshot tour: one function run inside the real page after each
// step. It checks the few faults that make a view look unfinished, wherever they occur, and
// returns them as lines ("rule: where: what"); an empty list is a pass. The function is sent to
// the page as it stands, so it may use nothing from this module's scope.
export function styleAudit(platform) {
  const faults = [];
  const seen = new Set();
  const fault = (rule, el, detail) => {
    const line = `${rule}: ${describe(el)}: ${detail}`;
    if (!seen.has(line)) {
      seen.add(line);
      faults.push(line);
    }
  };
  function describe(el) {
    if (!el || el.nodeType !== 1) return "page";
    const parts = [];
    for (let e = el; e && e !== document.body && parts.length < 3; e = e.parentElement) {
      const cls = [...e.classList].slice(0, 2).join(".");
      const label = e.getAttribute("aria-label");
      parts.unshift(`${e.tagName.toLowerCase()}${cls ? "." + cls : ""}${label ? `[${label}]` : ""}`);
    }
    const text = (el.textContent || el.value || el.placeholder || "").trim().replace(/\s+/g, " ").slice(0, 30);
    return parts.join(" > ") + (text ? ` "${text}"` : "");
  }
  const style = (el) => getComputedStyle(el);
  const W = innerWidth;
  const H = innerHeight;
  function visible(el) {
    const r = el.getBoundingClientRect();
    if (r.width < 1 || r.height < 1) return false;
    const s = style(el);
    return s.visibility !== "hidden" && Number(s.opacity) > 0.05;
  }
  const clips = (s) => s.overflowX !== "visible" || s.overflowY !== "visible";
  /** The visible part of `el`: its box cut by every clipping ancestor and the window. */
  function visibleRect(el) {
    let r = el.getBoundingClientRect();
    let box = { l: r.left, t: r.top, r: r.right, b: r.bottom };
    let fixed = style(el).position === "fixed";
    for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) {
      const s = style(a);
      if (fixed && s.transform === "none" && s.filter === "none" && s.contain === "none") {
        fixed = s.position === "fixed";
        continue;
      }
      if (clips(s)) {
        const c = a.getBoundingClientRect();
        box = { l: Math.max(box.l, c.left), t: Math.max(box.t, c.top), r: Math.min(box.r, c.right), b: Math.min(box.b, c.bottom) };
      }
      if (s.position === "fixed") fixed = true;
    }
    return { l: Math.max(box.l, 0), t: Math.max(box.t, 0), r: Math.min(box.r, W), b: Math.min(box.b, H) };
  }
  const inside = (el, root) => root.contains(el);
  /** The topmost open modal panel, if any: only what lies in it can be reached. */
  const dialogs = [...document.querySelectorAll('[role="dialog"]')].filter(visible);
  const floating = (el) => {
    const s = style(el);
    return (s.position === "fixed" || s.position === "absolute") && (Number(s.zIndex) >= 40 || el.matches('[role="menu"], [role="listbox"], [role="tooltip"]'));
  };

  // 1. Form controls keep no look of the browser's own, and a text field shows its edge.
  const textTypes = new Set(["text", "search", "number", "password", "url", "email", "date", "time", ""]);
  for (const el of document.querySelectorAll("select, textarea, input, button")) {
    if (!visible(el)) continue;
    const s = style(el);
    const appearance = s.appearance || s.webkitAppearance;
    const tag = el.tagName.toLowerCase();
    const isText = tag === "textarea" || (tag === "input" && textTypes.has(el.type));
    if ((tag === "select" || isText) && appearance && appearance !== "none") fault("native look", el, `appearance ${appearance}`);
    // The browser's tick box is drawn white on every theme: a dark page shows bright squares.
    if (tag === "input" && (el.type === "checkbox" || el.type === "radio") && appearance && appearance !== "none") fault("native look", el, `the browser's own ${el.type}`);
    if (tag === "button" && appearance && appearance !== "none" && appearance !== "auto" && s.backgroundColor === "rgb(239, 239, 239)") {
      fault("native look", el, "the browser's grey button");
    }
    // A disabled action reads as disabled: faded, not a filled button that only ignores clicks.
    if (tag === "button" && el.disabled && s.backgroundColor !== "rgba(0, 0, 0, 0)" && s.backgroundColor !== "transparent") {
      let faded = s.filter !== "none";
      for (let a = el; a && !faded; a = a.parentElement) if (Number(style(a).opacity) < 0.8) faded = true;
      if (!faded) fault("enabled look", el, "a disabled button drawn like an enabled one");
    }
    if (tag === "select" && s.backgroundImage === "none" && !el.closest("[data-inline-select]")) fault("native look", el, "a select without its own arrow");
    // Fields of a form (a dialog, a settings page, a labelled field) show their edge; the inline
    // editors of a page (a title, a checklist line) read as text until focused, by design.
    const inForm = el.closest('[role="dialog"], .field, .settings-section, .settings-row, [class*="integration"]');
    if ((tag === "select" || isText) && inForm && !el.matches(".inline-edit, .datepick-pop *")) {
      // A field drawn inside a bordered box (a search box with its icon) has that box's edge.
      const edged = (e) => {
        const es = style(e);
        return ["Top", "Right", "Bottom", "Left"].some((side) => parseFloat(es[`border${side}Width`]) > 0 && es[`border${side}Style`] !== "none") || es.boxShadow !== "none";
      };
      if (!edged(el) && !(el.parentElement && edged(el.parentElement))) fault("bare field", el, "a field with no border reads as plain text");
    }
  }

  // 2. Text of a one-line control is whole: not cut off, and an icon sits beside its label.
  const oneLine = "button, select, .seg button, .chip, .status-pill, .pill, [class*='-pill'], input";
  for (const el of document.querySelectorAll(oneLine)) {
    if (!visible(el)) continue;
    const s = style(el);
    const r = el.getBoundingClientRect();
    if (r.height > 64) continue; // a card-like button, not a one-line control
    const ellipsis = s.textOverflow === "ellipsis";
    if (!ellipsis && el.tagName !== "INPUT" && el.tagName !== "SELECT" && clips(s) && el.scrollWidth > el.clientWidth + 1) {
      fault("clipped text", el, `content ${el.scrollWidth}px in ${el.clientWidth}px`);
    }
    for (const child of el.children) {
      if (!visible(child) || ellipsis || style(child).textOverflow === "ellipsis") continue;
      const c = child.getBoundingClientRect();
      if (c.right > r.right + 1 || c.left < r.left - 1 || c.bottom > r.bottom + 1 || c.top < r.top - 1) {
        if (clips(s)) fault("clipped text", el, `"${child.textContent.trim().slice(0, 20)}" is cut off`);
      }
    }
    // A placeholder standing in for the value is read whole too.
    if (el.tagName === "INPUT" && !el.value && el.placeholder) {
      const ctx = (styleAudit.canvas ??= document.createElement("canvas")).getContext("2d");
      ctx.font = `${s.fontStyle} ${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
      const room = el.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
      if (ctx.measureText(el.placeholder).width > room + 1) fault("clipped text", el, `the placeholder needs ${Math.round(ctx.measureText(el.placeholder).width)}px of ${Math.round(room)}px`);
    }
    const icon = el.querySelector(":scope > svg, :scope > .icon, :scope > span > svg");
    if (icon && visible(icon) && el.tagName === "BUTTON" && r.height <= 40) {
      const texts = [...el.childNodes].filter((n) => (n.nodeType === 3 && n.textContent.trim()) || (n.nodeType === 1 && !n.contains(icon) && n.textContent.trim() && visible(n)));
      if (texts.length) {
        const range = document.createRange();
        range.selectNodeContents(texts[0]);
        const t = range.getBoundingClientRect();
        const i = icon.getBoundingClientRect();
        if (t.height > 0 && i.bottom <= t.top + 2) fault("clipped text", el, "the icon sits above its label");
      }
    }
  }

  // 3. Nothing spills out of its dialog or panel, or out of the window.
  const panels = [
    ...dialogs,
    ...document.querySelectorAll(".library, .inspector, .editor, .tool-view, .main, .topbar, .topstrip, .statusline, .doc-details, .row-menu, .prod-pop, .note-card, .task-card, .feature-card, .dh-card, .design-card"),
  ].filter(visible);
  for (const panel of panels) {
    const p = panel.getBoundingClientRect();
    const walker = document.createTreeWalker(panel, NodeFilter.SHOW_ELEMENT, {
      acceptNode(el) {
        if (el === panel) return NodeFilter.FILTER_SKIP;
        // A clipping or floating element answers for its own content.
        if (floating(el) || style(el).position === "fixed") return NodeFilter.FILTER_REJECT;
        return NodeFilter.FILTER_ACCEPT;
      },
    });
    for (let el = walker.nextNode(); el; el = walker.nextNode()) {
      if (!visible(el)) continue;
      // Only what no inner scroller or clip holds: their content may lie beyond the panel.
      let held = false;
      for (let a = el.parentElement; a && a !== panel; a = a.parentElement) if (clips(style(a))) held = true;
      if (held) continue;
      const r = el.getBoundingClientRect();
      const out = Math.max(p.left - r.left, r.right - p.right, p.top - r.top, r.bottom - p.bottom);
      if (out > 1.5) fault("overflow", el, `${Math.round(out)}px outside its ${panel.getAttribute("role") === "dialog" ? "dialog" : "panel"} ${describe(panel)}`);
    }
  }
  for (const el of document.querySelectorAll("body *")) {
    if (!visible(el) || el.closest("svg") || el.closest(".cm-content") || el.closest("iframe")) continue;
    const s = style(el);
    if (s.position !== "fixed" && s.position !== "absolute") continue;
    const r = el.getBoundingClientRect();
    const out = Math.max(-r.left, r.right - W, -r.top, r.bottom - H);
    const v = visibleRect(el);
    // Only what shows: a part scrolled away inside a scroller is not out of the window.
    if (out > 1.5 && v.r > v.l && v.b > v.t && (r.right > W + 1.5 || r.bottom > H + 1.5 ? v.r >= W - 1 || v.b >= H - 1 : true)) fault("overflow", el, `${Math.round(out)}px outside the window`);
  }

  // 4. A popover, menu or calendar is whole on screen and on top: each corner can be clicked.
  const popovers = [
    ...document.querySelectorAll('[role="menu"], [role="listbox"], .row-menu, .prod-pop, .doc-details, .date-pop, .datepick-pop, .jobs-popover, .dd-pop, .cm-tooltip-autocomplete, .graph-legend'),
  ].filter(visible);
  for (const pop of popovers) {
    const r = pop.getBoundingClientRect();
    // Inside the rounded corners: a point on the curve lies outside the box's shape.
    const n = Math.min(r.width / 2, r.height / 2, (parseFloat(style(pop).borderTopLeftRadius) || 0) + 3);
    for (const [x, y] of [
      [r.left + n, r.top + n],
      [r.right - n, r.top + n],
      [r.left + n, r.bottom - n],
      [r.right - n, r.bottom - n],
    ]) {
      const hit = x >= 0 && y >= 0 && x < W && y < H ? document.elementFromPoint(x, y) : null;
      if (!hit || !(pop === hit || pop.contains(hit))) {
        fault("popover", pop, `not whole at (${Math.round(x)}, ${Math.round(y)}): ${hit ? "covered or cut by " + describe(hit) : "off screen"}`);
        break;
      }
    }
  }

  // 5. A dialog's content keeps clear of the dialog's edge.
  const MIN_GAP = 8;
  for (const dialog of dialogs) {
    const p = dialog.getBoundingClientRect();
    const leaves = [];
    const walker = document.createTreeWalker(dialog, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (n.nodeType === 3) {
        if (n.textContent.trim() && n.parentElement && !n.parentElement.closest("svg")) leaves.push(n);
      } else if (n.matches("input, select, textarea, button, svg, img, canvas, .kbd")) {
        leaves.push(n);
      }
    }
    for (const leaf of leaves) {
      const el = leaf.nodeType === 3 ? leaf.parentElement : leaf;
      if (!visible(el) || floating(el) || el.closest('[role="menu"], .date-pop, .datepick-pop, .row-menu, .tip-bubble')) continue;
      if (el.matches(".editor-split *, .cm-editor *, .cm-editor, canvas, .graph-canvas *") && false) continue;
      let r;
      if (leaf.nodeType === 3) {
        const range = document.createRange();
        range.selectNodeContents(leaf);
        r = range.getBoundingClientRect();
      } else r = leaf.getBoundingClientRect();
      if (r.width < 1 || r.height < 1) continue;
      const v = visibleRect(el);
      // Content scrolled under a scroller's edge is not touching the dialog's edge.
      // Inside a scroller that has more to show, its edge is a window on the content, not the
      // dialog's edge.
      let scrollsY = false;
      let scrollsX = false;
      for (let a = el.parentElement; a && a !== dialog; a = a.parentElement) {
        const as = style(a);
        if (/auto|scroll/.test(as.overflowY) && a.scrollHeight > a.clientHeight + 1) scrollsY = true;
        if (/auto|scroll/.test(as.overflowX) && a.scrollWidth > a.clientWidth + 1) scrollsX = true;
      }
      const cutY = scrollsY || v.t > r.top + 0.5 || v.b < r.bottom - 0.5;
      const cutX = scrollsX || v.l > r.left + 0.5 || v.r < r.right - 0.5;
      // Full-bleed blocks (a canvas, a code editor) are content areas of their own.
      if (el.closest("canvas, .cm-editor, .graph-canvas, iframe")) continue;
      const gaps = [cutX ? 99 : r.left - p.left, cutX ? 99 : p.right - r.right, cutY ? 99 : r.top - p.top, cutY ? 99 : p.bottom - r.bottom];
      const gap = Math.min(...gaps);
      if (gap < MIN_GAP && gap > -2) {
        fault("touches edge", el, `${Math.round(gap)}px from the edge of ${describe(dialog)}`);
      }
    }
  }

  // 6. A tooltip is shown only over its element, and never above a dialog that covers it.
  for (const tip of document.querySelectorAll(".tip-bubble")) {
    if (!visible(tip) || !tip.textContent.trim()) continue;
    const owners = [...document.querySelectorAll("[data-tip]")].filter((el) => el.getAttribute("data-tip") === tip.textContent && visible(el));
    const reachable = owners.some((el) => {
      const r = el.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return hit && (hit === el || el.contains(hit) || hit.contains(el));
    });
    if (!reachable) fault("tooltip", tip, "shown with no element of its text under it");
  }

  // 7. Keys are named as this platform names them.
  if (!/mac/i.test(platform)) {
    const shown = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) if (n.parentElement && visible(n.parentElement)) shown.push([n.parentElement, n.textContent]);
    for (const el of document.querySelectorAll("[data-tip], [title], [aria-keyshortcuts], input[placeholder]")) {
      for (const a of ["data-tip", "title", "placeholder"]) if (el.getAttribute(a)) shown.push([el, el.getAttribute(a)]);
    }
    for (const [el, text] of shown) if (/[⌘⌥]|\bCmd\b/.test(text)) fault("key names", el, `"${text.trim().slice(0, 40)}" uses another platform's key names`);
  }

  // 8. While a modal is open, focus is in it: typing and Tab reach nothing behind the scrim.
  const modals = [...document.querySelectorAll('[role="dialog"][aria-modal="true"], .scrim > [role="dialog"], .scrim > [role="alertdialog"]')].filter(visible);
  const topModal = modals.at(-1);
  if (topModal) {
    const active = document.activeElement;
    const inPopover = active && active.closest('[role="menu"], [role="listbox"], .datepick-pop, .cm-tooltip');
    if (!active || (!topModal.contains(active) && !inPopover)) fault("focus", topModal, `focus is on ${active === document.body ? "the page" : describe(active)}, outside the open dialog`);
  }

  // 9. A card or row is as wide as its content: nothing runs past its right edge or gets pushed out.
  for (const card of document.querySelectorAll(".backlink-row, .dash-card, .today-card, .feature-card, .task-card, .note-card, .design-card, .rel-card, .card")) {
    if (!visible(card)) continue;
    if (card.scrollWidth > card.clientWidth + 1) fault("wider than its card", card, `content ${card.scrollWidth}px in ${card.clientWidth}px`);
    for (const svg of card.querySelectorAll(":scope > svg")) if (svg.getBoundingClientRect().width < 4) fault("wider than its card", card, "its icon was squeezed away");
  }

  const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
  // 10. A card's title is cut only once it fills two lines of the card: a title field cut at one
  // line, or a text that stops short of two lines and its card's width, hides words it has room for.
  const titles = ".feature-card, .task-card, .note-card, .design-card, .dash-card, .today-card, .rel-card";
  for (const card of document.querySelectorAll(titles)) {
    if (!visible(card)) continue;
    for (const el of card.querySelectorAll('input[aria-label*="itle"], [class*="title"]:not(input)')) {
      if (!visible(el) || el.matches(":focus")) continue;
      const s = style(el);
      const lineHeight = parseFloat(s.lineHeight) || parseFloat(s.fontSize) * 1.2;
      if (el.tagName === "INPUT") {
        if (rgb(s.color)[3] === 0) continue; // the field draws no text of its own
        const ctx = (styleAudit.canvas ??= document.createElement("canvas")).getContext("2d");
        ctx.font = `${s.fontStyle} ${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
        const room = el.clientWidth - parseFloat(s.paddingLeft) - parseFloat(s.paddingRight);
        const needs = ctx.measureText(el.value).width;
        if (needs > room + 1) fault("cut title", el, `one line of ${Math.round(room)}px for a title of ${Math.round(needs)}px`);
      } else if (el.scrollWidth > el.clientWidth + 1 || el.scrollHeight > el.clientHeight + 1) {
        if (el.clientHeight < 2 * lineHeight - 1) fault("cut title", el, `cut after ${Math.max(1, Math.round(el.clientHeight / lineHeight))} line`);
      }
    }
  }

  // 11. Editor widgets wear the theme: in a dark theme no light gutter, pop-up or editor face,
  // and code keeps a readable contrast.
  const luma = ([r, g, b]) => {
    const lin = (v) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
  };
  /** The colour drawn behind `el`: its own background or the nearest opaque one above it. */
  const backdrop = (el) => {
    for (let e = el; e; e = e.parentElement) {
      const c = rgb(style(e).backgroundColor);
      if (c.length >= 3 && (c.length < 4 || c[3] > 0.5)) return c;
    }
    return [255, 255, 255];
  };
  if (document.documentElement.hasAttribute("data-dark")) {
    for (const el of document.querySelectorAll(".cm-editor, .cm-gutters, .cm-tooltip")) {
      if (visible(el) && luma(backdrop(el)) > 0.4) fault("unthemed editor", el, `a light ${style(el).backgroundColor} face in a dark theme`);
    }
  }
  for (const line of document.querySelectorAll(".cm-line")) {
    if (!visible(line)) continue;
    const bg = luma(backdrop(line));
    for (const token of line.querySelectorAll("span")) {
      if (!token.textContent.trim()) continue;
      const fg = luma(rgb(style(token).color));
      const contrast = (Math.max(fg, bg) + 0.05) / (Math.min(fg, bg) + 0.05);
      if (contrast < 3) fault("unthemed editor", token, `code drawn at a contrast of ${contrast.toFixed(1)}`);
    }
  }
  return faults;
}

/**
 * Where the controls of the open dialog are: a label per control and its box. The tour reads it
 * twice over one stop; a control that moved in between moves under the user's pointer.
 */
export function dialogControls() {
  const dialogs = [...document.querySelectorAll('.scrim > [role="dialog"], .scrim > [role="alertdialog"], [role="dialog"][aria-modal="true"]')].filter((d) => d.getBoundingClientRect().width > 0);
  const top = dialogs.at(-1);
  if (!top) return null;
  const boxes = {};
  top.querySelectorAll("button, input, select, textarea").forEach((el, i) => {
    const r = el.getBoundingClientRect();
    if (r.width < 1) return;
    boxes[`${i} ${(el.getAttribute("aria-label") ?? el.textContent ?? "").trim().slice(0, 24)}`] = [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
  });
  return { name: top.getAttribute("aria-label") ?? "dialog", boxes };
}
