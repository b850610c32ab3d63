// Screenshots of the tour. WebKitWebDriver's own screenshot command does not answer under Xvfb
// without compositing, so the tour runs the app on a display of its own whose framebuffer Xvfb
// keeps in a file (XWD format) and turns that file into PNG: no image tools are needed.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateSync } from "node:zlib";

/** Starts Xvfb with its framebuffer in a file; resolves { display, stop, screenshot(file, rect) }. */
export function startCapturedDisplay(width = 1440, height = 900) {
  const dir = mkdtempSync(join(tmpdir(), "vantrel-fb-"));
  return new Promise((ok, fail) => {
    // No pointer sprite: it would be drawn into the framebuffer wherever the last click left it.
    // Hover still works, so a stop can show a tooltip.
    const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", `${width}x${height}x24`, "-fbdir", dir, "-nolisten", "tcp", "-nocursor"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    let out = "";
    xvfb.stdout.on("data", (d) => {
      out += d;
      if (!out.includes("\n")) return;
      ok({
        display: `:${out.trim()}`,
        stop() {
          xvfb.kill();
          rmSync(dir, { recursive: true, force: true });
        },
        /** Writes the screen, or the part of it inside `rect` ({x, y, width, height}), as PNG. */
        screenshot(file, rect) {
          writeFileSync(file, xwdToPng(readFileSync(join(dir, "Xvfb_screen0")), rect));
        },
        /**
         * The same, once the screen has stopped changing: the page may have laid out a frame
         * that the window has not painted yet, or be half way through a fade. One quiet
         * interval was seen to catch a dialog before its first paint, so it takes two in a row.
         */
        async stableScreenshot(file, rect) {
          let last = readFileSync(join(dir, "Xvfb_screen0"));
          for (let i = 0, quiet = 0; i < 40 && quiet < 2; i++) {
            await new Promise((r) => setTimeout(r, 50));
            const now = readFileSync(join(dir, "Xvfb_screen0"));
            quiet = now.equals(last) ? quiet + 1 : 0;
            last = now;
          }
          writeFileSync(file, xwdToPng(last, rect));
        },
      });
    });
    xvfb.once("exit", (code) => fail(new Error(`Xvfb exited with ${code}`)));
  });
}

/** An XWD ZPixmap of 32 bits per pixel (what Xvfb writes at depth 24) as an RGB PNG. */
export function xwdToPng(xwd, rect) {
  const u32 = (at) => xwd.readUInt32BE(at);
  const headerSize = u32(0);
  const [format, depth] = [u32(8), u32(12)];
  const [width, height] = [u32(16), u32(20)];
  const byteOrder = u32(28);
  const bitsPerPixel = u32(44);
  const bytesPerLine = u32(48);
  const colormapEntries = u32(76);
  if (format !== 2 || bitsPerPixel !== 32 || depth !== 24) throw new Error(`unexpected framebuffer: format ${format}, depth ${depth}, ${bitsPerPixel} bpp`);
  const pixels = headerSize + colormapEntries * 12;
  const x0 = Math.max(0, Math.floor(rect?.x ?? 0));
  const y0 = Math.max(0, Math.floor(rect?.y ?? 0));
  const w = Math.min(width - x0, Math.floor(rect?.width ?? width));
  const h = Math.min(height - y0, Math.floor(rect?.height ?? height));
  const raw = Buffer.alloc(h * (1 + w * 3));
  for (let y = 0; y < h; y++) {
    const line = pixels + (y0 + y) * bytesPerLine;
    const row = y * (1 + w * 3);
    for (let x = 0; x < w; x++) {
      const p = line + (x0 + x) * 4;
      // LSB first: B, G, R, pad.
      const [r, g, b] = byteOrder === 0 ? [xwd[p + 2], xwd[p + 1], xwd[p]] : [xwd[p + 1], xwd[p + 2], xwd[p + 3]];
      raw[row + 1 + x * 3] = r;
      raw[row + 2 + x * 3] = g;
      raw[row + 3 + x * 3] = b;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(raw, { level: 3 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
  return Buffer.concat([head, data, crc]);
}
