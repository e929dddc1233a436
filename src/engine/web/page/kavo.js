// The page around the game's module: the canvas painter the module draws through, the
// screen's size and safe area, pointer and touch input, the data folder kept in IndexedDB,
// and the driver's entry point (window.kavoCommand) for the end-to-end tests.
"use strict";
(function () {
  const canvas = document.getElementById("screen");
  const ctx = canvas.getContext("2d");
  const query = new URLSearchParams(location.search);

  // The chains the game names its fonts by; the browser falls back further for any script.
  const families = {
    titan: '"Kavo Titan", "Kavo Noto", "Kavo Arabic", "Kavo Thai", "Kavo CJK", sans-serif',
    noto: '"Kavo Noto", "Kavo CJK", "Kavo Thai", "Kavo Arabic", sans-serif',
    molto: '"Kavo Titan", "Kavo Display", "Kavo Noto", "Kavo Arabic", "Kavo Thai", "Kavo CJK", sans-serif',
  };
  const fontOf = (font, size) => "bold " + size + "px " + (families[font] || families.noto);
  const rtl = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufeff]/;

  function screenSize() {
    const ratio = window.devicePixelRatio || 1;
    return { w: Math.round(window.innerWidth * ratio), h: Math.round(window.innerHeight * ratio), ratio };
  }
  function insets(ratio) {
    const s = getComputedStyle(document.getElementById("insets"));
    const px = (v) => (parseFloat(v) || 0) * ratio;
    return [px(s.paddingTop), px(s.paddingRight), px(s.paddingBottom), px(s.paddingLeft)];
  }

  // Art: each SVG decoded by the browser and drawn at the size it is drawn; a tinted copy is
  // kept per size and colour, as tinting multiplies every pixel.
  const art = new Map();
  const tinted = new Map();
  let tintedPixels = 0;
  function sprite(name) {
    let a = art.get(name);
    if (!a) {
      a = { img: new Image(), ready: false };
      a.img.onload = () => { a.ready = true; painter.dirty = true; };
      a.img.src = "assets/art/" + name + ".svg";
      art.set(name, a);
    }
    return a.ready ? a.img : null;
  }
  function tintedSprite(name, img, w, h, r, g, b) {
    const key = name + "|" + w + "|" + h + "|" + r.toFixed(3) + "," + g.toFixed(3) + "," + b.toFixed(3);
    let c = tinted.get(key);
    if (c) return c;
    // Art whose size or colour is in motion makes a copy a frame: the oldest go first.
    while (tintedPixels > 48e6 && tinted.size) {
      const [oldest, old] = tinted.entries().next().value;
      tintedPixels -= old.width * old.height;
      old.width = old.height = 0;
      tinted.delete(oldest);
    }
    c = document.createElement("canvas");
    c.width = Math.max(1, w);
    c.height = Math.max(1, h);
    tintedPixels += c.width * c.height;
    const t = c.getContext("2d");
    t.drawImage(img, 0, 0, c.width, c.height);
    t.globalCompositeOperation = "multiply";
    t.fillStyle = rgb(r, g, b, 1);
    t.fillRect(0, 0, c.width, c.height);
    t.globalCompositeOperation = "destination-in";
    t.drawImage(img, 0, 0, c.width, c.height);
    tinted.set(key, c);
    return c;
  }
  const rgb = (r, g, b, a) =>
    "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + "," + a + ")";

  // Puts (0, 0, w, h) where the placement says: top-left corner o, width edge u, height edge v.
  function place(ox, oy, ux, uy, vx, vy) {
    const w = Math.hypot(ux, uy), h = Math.hypot(vx, vy);
    if (w < 1e-3 || h < 1e-3) return null;
    ctx.setTransform(ux / w, uy / w, vx / h, vy / h, ox, oy);
    return { w, h };
  }

  // Nothing is painted for a draw wholly outside the screen (the far pages of a scroll).
  function offScreen(ox, oy, ux, uy, vx, vy, margin = 0) {
    const xs = [ox, ox + ux, ox + vx, ox + ux + vx], ys = [oy, oy + uy, oy + vy, oy + uy + vy];
    return Math.max(...xs) < -margin || Math.min(...xs) > canvas.width + margin ||
           Math.max(...ys) < -margin || Math.min(...ys) > canvas.height + margin;
  }

  // Rich text: <color=#rrggbb[aa]> ... </color>, <b>, <i>, <size=..> (drawn plain).
  function segments(text, rich, colour) {
    if (!rich) return [{ text, colour }];
    const out = [];
    const stack = [colour];
    const re = /<(\/?)(color|b|i|size)(=[^>]*)?>/g;
    let at = 0, m;
    while ((m = re.exec(text))) {
      if (m.index > at) out.push({ text: text.slice(at, m.index), colour: stack[stack.length - 1] });
      if (m[2] === "color") {
        if (m[1]) { if (stack.length > 1) stack.pop(); } else stack.push(parseColour(m[3].slice(1), colour));
      }
      at = re.lastIndex;
    }
    if (at < text.length) out.push({ text: text.slice(at), colour: stack[stack.length - 1] });
    return out;
  }
  function parseColour(v, fallback) {
    v = v.replace(/["']/g, "");
    if (v[0] !== "#") return fallback;
    const n = (i) => parseInt(v.substr(1 + i * 2, 2), 16) / 255;
    return { r: n(0), g: n(1), b: n(2), a: v.length >= 9 ? n(3) * fallback.a : fallback.a };
  }

  // Greedy wrapping at spaces; text without spaces (Chinese, Japanese) breaks between letters.
  function wrapLines(text, width) {
    const lines = [];
    for (const para of text.split("\n")) {
      if (width <= 0 || ctx.measureText(para).width <= width) { lines.push(para); continue; }
      const words = para.includes(" ") ? para.split(" ") : Array.from(para);
      const sep = para.includes(" ") ? " " : "";
      let line = "";
      for (const w of words) {
        const next = line ? line + sep + w : w;
        if (line && ctx.measureText(next).width > width) { lines.push(line); line = w; } else line = next;
      }
      lines.push(line);
    }
    return lines;
  }

  const painter = {
    dirty: true,
    clips: 0,
    begin(w, h, r, g, b) {
      if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
      while (this.clips > 0) { ctx.restore(); this.clips--; }
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = rgb(r, g, b, 1);
      ctx.fillRect(0, 0, w, h);
    },
    clip(x, y, w, h) {
      ctx.save();
      this.clips++;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    },
    unclip() { if (this.clips > 0) { ctx.restore(); this.clips--; } },
    art(name, ox, oy, ux, uy, vx, vy, r, g, b, a, fill, amount, origin, clockwise, flipX, flipY) {
      if (offScreen(ox, oy, ux, uy, vx, vy)) return;
      const p = place(ox, oy, ux, uy, vx, vy);
      if (!p) return;
      let img = null;
      if (name) {
        const raw = sprite(name);
        if (!raw) return;
        const w = Math.round(p.w), h = Math.round(p.h);
        const plain = (r === 1 && g === 1 && b === 1) || w * h > 16e6;
        img = plain ? raw : tintedSprite(name, raw, w, h, r, g, b);
      }
      ctx.save();
      ctx.globalAlpha = a;
      if (fill === 1) {  // horizontal, from the left or (origin 1) the right
        ctx.beginPath();
        ctx.rect(origin === 1 ? p.w * (1 - amount) : 0, 0, p.w * amount, p.h);
        ctx.clip();
      } else if (fill === 2) {  // vertical, from the bottom or (origin 1) the top
        ctx.beginPath();
        ctx.rect(0, origin === 1 ? 0 : p.h * (1 - amount), p.w, p.h * amount);
        ctx.clip();
      } else if (fill === 3 && amount < 1) {  // radial from the top
        const cx = p.w / 2, cy = p.h / 2, rad = Math.hypot(p.w, p.h);
        const start = -Math.PI / 2, sweep = amount * 2 * Math.PI;
        ctx.beginPath();
        ctx.moveTo(cx, cy);
        ctx.arc(cx, cy, rad, start, clockwise ? start + sweep : start - sweep, !clockwise);
        ctx.closePath();
        ctx.clip();
      }
      if (flipX || flipY) {
        ctx.translate(flipX ? p.w : 0, flipY ? p.h : 0);
        ctx.scale(flipX ? -1 : 1, flipY ? -1 : 1);
      }
      if (img) ctx.drawImage(img, 0, 0, p.w, p.h);
      else { ctx.fillStyle = rgb(r, g, b, 1); ctx.fillRect(0, 0, p.w, p.h); }
      ctx.restore();
    },
    text(text, font, size, ox, oy, ux, uy, vx, vy, r, g, b, a, anchor, wrap, lineSpacing, rich) {
      if (offScreen(ox, oy, ux, uy, vx, vy, size * 4)) return;
      const p = place(ox, oy, ux, uy, vx, vy);
      if (!p) return;
      ctx.save();
      ctx.font = fontOf(font, size);
      const right = rtl.test(text);
      ctx.direction = right ? "rtl" : "ltr";
      const col = anchor % 3, row = Math.floor(anchor / 3);
      ctx.textAlign = col === 0 ? "left" : col === 1 ? "center" : "right";
      ctx.textBaseline = "alphabetic";
      const segs = segments(text, rich, { r, g, b, a });
      const plain = segs.map((s) => s.text).join("");
      const lines = wrapLines(plain, wrap ? p.w : 0);
      const m = ctx.measureText("Hg");
      const ascent = m.fontBoundingBoxAscent || size * 0.9, descent = m.fontBoundingBoxDescent || size * 0.25;
      const step = (ascent + descent) * lineSpacing;
      const block = step * (lines.length - 1) + ascent + descent;
      let y = (row === 0 ? 0 : row === 1 ? (p.h - block) / 2 : p.h - block) + ascent;
      const x = col === 0 ? 0 : col === 1 ? p.w / 2 : p.w;
      const multi = segs.length > 1 && !right;
      let consumed = 0;
      for (const line of lines) {
        if (!multi) {
          ctx.fillStyle = rgb(segs[0].colour.r, segs[0].colour.g, segs[0].colour.b, segs[0].colour.a);
          ctx.fillText(line, x, y);
        } else {
          // Coloured runs of one line, left to right from where the whole line starts.
          const width = ctx.measureText(line).width;
          let cx = col === 0 ? 0 : col === 1 ? (p.w - width) / 2 : p.w - width;
          ctx.textAlign = "left";
          let rest = line;
          let at = 0, pos = consumed;
          for (const s of segs) {
            const from = Math.max(0, pos - at), len = s.text.length;
            at += len;
            if (from >= len || !rest) continue;
            const piece = s.text.slice(from, from + rest.length);
            ctx.fillStyle = rgb(s.colour.r, s.colour.g, s.colour.b, s.colour.a);
            ctx.fillText(piece, cx, y);
            cx += ctx.measureText(piece).width;
            rest = rest.slice(piece.length);
            pos += piece.length;
          }
        }
        consumed += line.length + 1;
        y += step;
      }
      ctx.restore();
    },
    measure(font, size, text) {
      ctx.save();
      ctx.font = fontOf(font, size);
      const w = ctx.measureText(text).width;
      ctx.restore();
      return w;
    },
    lineHeight(font, size) {
      ctx.save();
      ctx.font = fontOf(font, size);
      const m = ctx.measureText("Hg");
      ctx.restore();
      return (m.fontBoundingBoxAscent || size * 0.9) + (m.fontBoundingBoxDescent || size * 0.25);
    },
  };

  // The data folder in IndexedDB: read whole before the game starts, written through after
  // every save. A write asked for while one runs follows it.
  const store = {
    running: false,
    again: false,
    written: 0,
    flush() {
      if (this.running) { this.again = true; return; }
      this.running = true;
      FS.syncfs(false, (err) => {
        this.running = false;
        if (err) console.error("The store could not be written to IndexedDB: " + err);
        else this.written++;
        if (this.again) { this.again = false; this.flush(); }
      });
    },
  };

  const size = screenSize();
  const args = ["--data-dir", "/data", "--assets", "/assets", "--size", size.w + "x" + size.h];
  const ins = insets(size.ratio);
  if (ins.some((v) => v > 0))
    args.push("--safe-area", [ins[3], ins[0], size.w - ins[1] - ins[3], size.h - ins[0] - ins[2]].map(Math.round).join(","));
  for (const name of ["seed", "language", "scene", "level", "fixed-dt"])
    if (query.has(name)) args.push("--" + name, query.get(name));
  if (query.has("automation")) args.push("--automation");

  window.Module = {
    arguments: args,
    kavoPaint: painter,
    kavoStore: store,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    preRun: [() => {
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("store");
      FS.syncfs(true, (err) => {
        if (err) console.error("The store could not be read from IndexedDB: " + err);
        Module.removeRunDependency("store");
      });
    }],
    onRuntimeInitialized() { window.kavoReady = true; },
  };

  // The first finger (or the mouse) is touch 0, in device pixels from the top-left.
  let finger = null;
  function at(e) {
    const r = canvas.getBoundingClientRect(), k = canvas.width / r.width;
    return [(e.clientX - r.left) * k, (e.clientY - r.top) * k];
  }
  function pointer(action, e) {
    if (!window.kavoReady) return;
    const [x, y] = at(e);
    Module._kavo_pointer(action, x, y);
  }
  canvas.addEventListener("pointerdown", (e) => {
    if (finger !== null) return;
    finger = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    pointer(0, e);
    e.preventDefault();
  });
  canvas.addEventListener("pointermove", (e) => {
    if (finger === e.pointerId) pointer(1, e);
    else if (finger === null && e.pointerType === "mouse") pointer(3, e);
  });
  const up = (e) => {
    if (finger !== e.pointerId) return;
    finger = null;
    pointer(2, e);
  };
  canvas.addEventListener("pointerup", up);
  canvas.addEventListener("pointercancel", up);
  window.addEventListener("keydown", (e) => {
    if (!window.kavoReady || e.repeat) return;
    const names = { Escape: "Escape", " ": "Space", Enter: "Return", BrowserBack: "Back" };
    const name = names[e.key] || (e.key.length === 1 ? e.key.toUpperCase() : null);
    if (name) Module.ccall("kavo_key", null, ["string"], [name]);
  });
  window.addEventListener("resize", () => {
    if (!window.kavoReady) return;
    const s = screenSize(), i = insets(s.ratio);
    Module._kavo_screen(s.w, s.h, i[0], i[1], i[2], i[3]);
  });
  // Saved when the page goes away or out of sight: a phone may end a hidden tab unasked.
  const hidden = () => { if (window.kavoReady) Module._kavo_hidden(); };
  window.addEventListener("pagehide", hidden);
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") hidden(); });

  // The driver: one JSON command in, one JSON reply out. A screenshot is the canvas itself.
  window.kavoCommand = (line) => {
    let cmd = null;
    try { cmd = JSON.parse(line); } catch (e) { /* the module answers a malformed line */ }
    if (cmd && cmd.cmd === "screenshot") return JSON.stringify({ ok: true, png: canvas.toDataURL("image/png") });
    return Module.ccall("kavo_command", "string", ["string"], [line]);
  };
  window.kavoStoreWrites = () => store.written;
})();

// Installable and playable offline once the worker has kept the files.
if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch((e) => console.warn("No offline copy: " + e));
}
