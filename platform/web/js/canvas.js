// The display on a 2D canvas: the browser rasterises the SVG pictures and
// draws text and emoji with its own fonts, at the device's pixel density,
// letterboxed into the window. Pointer input of any kind (touch, mouse, pen)
// is taken as one pointer.
var HcCanvasLibrary = {
  $HCC: {
    pictures: {},        // id -> picture
    images: {},          // SVG path -> decoded image
    texts: {},           // slot -> text and its laid-out lines
    canvas: null, ctx: null, measure: null,
    width: 0, height: 0, dpr: 0,
    box: { x: 0, y: 0, w: 0, h: 0, scale: 1 },
    rasterScale: 0,      // device pixels per display unit the cached rasters were made at
    pointer: null,       // id of the pointer that owns the game
    firstFrame: false,
    frame: 0,            // frames drawn, for letting go of pictures unseen longest
    rasterBytes: 0,
    // Rasters kept at most: a few screens at a phone's density. Past it the
    // pictures the latest frame did not draw are let go, unseen longest first.
    rasterBudget: 96 * 1024 * 1024,
    warm: [],            // pictures asked for ahead of need, rasterised in idle time
    ready: false,        // every SVG decoded
    textFamily: '"Noto Sans CJK JP", "Noto Sans JP", "Hiragino Sans", "Hiragino Kaku Gothic ProN", "Yu Gothic", Meiryo, sans-serif',
    emojiFamily: '"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif',
    bars: '#2e2622', background: '#fff8ee',

    css: function (c) {
      return 'rgba(' + ((c >>> 24) & 255) + ',' + ((c >>> 16) & 255) + ',' + ((c >>> 8) & 255) + ',' + ((c & 255) / 255) + ')';
    },
    str: function (p) { return p ? UTF8ToString(p) : ''; },
    canvasOf: function (w, h) {
      var c = document.createElement('canvas');
      c.width = Math.max(1, w); c.height = Math.max(1, h);
      return c;
    },
    fileImage: function (path) {
      // The pictures lie in the preloaded file package: no second download.
      var bytes = FS.readFile(path);
      var url = URL.createObjectURL(new Blob([bytes], { type: 'image/svg+xml' }));
      var img = new Image();
      img.src = url;
      return img.decode().then(function () {
        URL.revokeObjectURL(url);
        return img;
      }, function () {
        URL.revokeObjectURL(url);
        throw new Error('the picture ' + path + ' does not load in this browser');
      });
    },
    // An SVG drawn to fit (keeping its shape) inside w x h device pixels.
    meet: function (img, w, h) {
      var nw = img.naturalWidth || w, nh = img.naturalHeight || h;
      var k = Math.min(w / nw, h / nh);
      return { w: Math.max(1, Math.round(nw * k)), h: Math.max(1, Math.round(nh * k)) };
    },
    emojiGlyph: function (ctx, emoji, cw, ch) {
      ctx.font = '100px ' + HCC.emojiFamily;
      var m = ctx.measureText(emoji);
      var gw = m.width || 100;
      var asc = m.fontBoundingBoxAscent || 95, desc = m.fontBoundingBoxDescent || 25;
      var px = 100 * Math.min(cw / gw, ch / (asc + desc));
      ctx.font = px + 'px ' + HCC.emojiFamily;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'alphabetic';
      var k = px / 100;
      ctx.fillText(emoji, cw / 2, ch / 2 + (asc - desc) * k / 2);
    },
    drop: function (p) {
      if (p.raster) HCC.rasterBytes -= p.raster.canvas.width * p.raster.canvas.height * 4;
      p.raster = null;
    },
    // A picture made for the current density: { canvas, x, y, w, h } in units.
    raster: function (p) {
      p.lastUsed = HCC.frame;
      if (p.raster && p.rasterScale === HCC.rasterScale) return p.raster;
      var s = HCC.rasterScale;
      HCC.drop(p);
      if (p.kind === 0) {
        var img = HCC.images[p.svg];
        if (!img) return null;
        var w = p.w > 0 ? p.w : img.naturalWidth, h = p.h > 0 ? p.h : img.naturalHeight;
        var fit = HCC.meet(img, Math.max(1, Math.round(w * s)), Math.max(1, Math.round(h * s)));
        var c = HCC.canvasOf(fit.w, fit.h);
        c.getContext('2d').drawImage(img, 0, 0, fit.w, fit.h);
        var rw = fit.w / s, rh = fit.h / s;
        p.raster = { canvas: c, x: (w - rw) / 2, y: (h - rh) / 2, w: rw, h: rh };
      } else if (p.kind === 1) {
        var ew = p.w > 0 ? p.w : 48, eh = p.h > 0 ? p.h : 48;
        var cw = Math.max(1, Math.round(ew * s)), ch = Math.max(1, Math.round(eh * s));
        var e = HCC.canvasOf(cw, ch), ectx = e.getContext('2d');
        HCC.emojiGlyph(ectx, p.emoji, cw, ch);
        if ((p.tint & 255) > 0) {
          // The tint lies over the glyph only, as strong as its alpha says.
          ectx.globalCompositeOperation = 'source-atop';
          ectx.globalAlpha = (p.tint & 255) / 255;
          ectx.fillStyle = HCC.css((p.tint | 255) >>> 0);
          ectx.fillRect(0, 0, cw, ch);
          ectx.globalAlpha = 1;
          ectx.globalCompositeOperation = 'source-over';
        }
        var over = p.overlay && HCC.images[p.overlay];
        if (over) {
          var of = HCC.meet(over, cw, ch);
          ectx.drawImage(over, (cw - of.w) / 2, (ch - of.h) / 2, of.w, of.h);
        }
        p.raster = { canvas: e, x: 0, y: 0, w: ew, h: eh };
      }
      p.rasterScale = s;
      if (p.raster) HCC.rasterBytes += p.raster.canvas.width * p.raster.canvas.height * 4;
      return p.raster;
    },
    evict: function () {
      if (HCC.rasterBytes <= HCC.rasterBudget) return;
      var held = Object.keys(HCC.pictures).map(function (id) { return HCC.pictures[id]; }).filter(function (p) {
        return p.raster && p.lastUsed < HCC.frame;
      });
      held.sort(function (a, b) { return a.lastUsed - b.lastUsed; });
      for (var i = 0; i < held.length && HCC.rasterBytes > HCC.rasterBudget; i++) HCC.drop(held[i]);
    },
    // Rasterises the pictures every run shows while the page has nothing
    // else to do, so that going to those screens never waits on it.
    warmUp: function (deadline) {
      // Nothing is made before the first frame has set the density.
      while (HCC.rasterScale > 0 && HCC.warm.length && deadline.timeRemaining() > 2) {
        var p = HCC.warm.shift();
        if (!(p.raster && p.rasterScale === HCC.rasterScale)) {
          HCC.raster(p);
          p.lastUsed = HCC.frame - 1;  // made ahead, not drawn: the first to go
        }
      }
      if (HCC.warm.length) HCC.idle(HCC.warmUp);
    },
    idle: function (fn) {
      if (window.requestIdleCallback) window.requestIdleCallback(fn, { timeout: 1000 });
      else setTimeout(function () { fn({ timeRemaining: function () { return 8; } }); }, 16);
    },
    shape: function (ctx, p) {
      var stroked = (p.stroke & 255) > 0 && p.strokeWidth > 0;
      if (p.w <= 0 || p.h <= 0 || ((p.fill & 255) === 0 && !stroked)) return;
      // The stroke lies inside the picture's box.
      var sw = stroked ? Math.min(p.strokeWidth, p.w / 2, p.h / 2) : 0, i = sw / 2;
      ctx.beginPath();
      if (p.shape === 2) {
        ctx.ellipse(p.w / 2, p.h / 2, Math.max(0, p.w / 2 - i), Math.max(0, p.h / 2 - i), 0, 0, 2 * Math.PI);
      } else {
        var x = i, y = i, w = p.w - sw, h = p.h - sw;
        var r = p.shape === 1 ? Math.max(0, Math.min(p.radius - i, w / 2, h / 2)) : 0;
        ctx.moveTo(x + r, y);
        ctx.arcTo(x + w, y, x + w, y + h, r);
        ctx.arcTo(x + w, y + h, x, y + h, r);
        ctx.arcTo(x, y + h, x, y, r);
        ctx.arcTo(x, y, x + w, y, r);
        ctx.closePath();
      }
      if ((p.fill & 255) > 0) { ctx.fillStyle = HCC.css(p.fill); ctx.fill(); }
      if (stroked) { ctx.strokeStyle = HCC.css(p.stroke); ctx.lineWidth = sw; ctx.stroke(); }
    },
    font: function (t, size) { return (t.bold ? 'bold ' : '') + size + 'px ' + HCC.textFamily; },
    // Lines of a text in display units: wrapped at the box width at spaces
    // (a word wider than the box breaks between characters), or one line
    // made smaller to fit.
    layout: function (t) {
      var ctx = HCC.measure;
      var size = t.size, lift = 0;
      ctx.font = HCC.font(t, size);
      var full = ctx.measureText('Hg');
      var lineH = (full.fontBoundingBoxAscent + full.fontBoundingBoxDescent) || size * 1.45;
      var lines = [];
      if (t.fit && t.boxW > 0) {
        var tw = ctx.measureText(t.text).width;
        if (tw > t.boxW) {
          size = size * t.boxW / tw;
          ctx.font = HCC.font(t, size);
          var small = ctx.measureText('Hg');
          var smallH = (small.fontBoundingBoxAscent + small.fontBoundingBoxDescent) || size * 1.45;
          lift = (lineH - smallH) / 2;
          lineH = smallH;
        }
        lines.push(t.text);
      } else {
        t.text.split('\n').forEach(function (para) {
          if (!(t.boxW > 0)) { lines.push(para); return; }
          var line = '';
          para.split(' ').forEach(function (word) {
            var next = line ? line + ' ' + word : word;
            if (!line || ctx.measureText(next).width <= t.boxW) { line = next; }
            else { lines.push(line); line = word; }
            while (ctx.measureText(line).width > t.boxW && line.length > 1) {
              var cut = line.length - 1;
              while (cut > 1 && ctx.measureText(line.slice(0, cut)).width > t.boxW) cut--;
              lines.push(line.slice(0, cut));
              line = line.slice(cut);
            }
          });
          lines.push(line);
        });
      }
      ctx.font = HCC.font(t, size);
      var asc = ctx.measureText('Hg').fontBoundingBoxAscent || size * 1.16;
      t.lines = lines.map(function (text, i) {
        var w = ctx.measureText(text).width, x = 0;
        if (t.boxW > 0 && t.align === 1) x = (t.boxW - w) / 2;
        if (t.boxW > 0 && t.align === 2) x = t.boxW - w;
        return { text: text, x: x, y: lift + i * lineH + asc };
      });
      t.drawSize = size;
    },
    toDisplay: function (e) {
      var r = HCC.canvas.getBoundingClientRect();
      var kx = HCC.canvas.width / (r.width || 1), ky = HCC.canvas.height / (r.height || 1);
      var b = HCC.box;
      return [((e.clientX - r.left) * kx - b.x) / b.scale, ((e.clientY - r.top) * ky - b.y) / b.scale];
    },
    listen: function () {
      var c = HCC.canvas;
      c.addEventListener('pointerdown', function (e) {
        e.preventDefault();
        if (HCC.pointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
        HCC.pointer = e.pointerId;
        try { c.setPointerCapture(e.pointerId); } catch (err) { /* released already */ }
        var p = HCC.toDisplay(e);
        Module._hc_pointer(1, p[0], p[1]);
      });
      c.addEventListener('pointerup', function (e) {
        e.preventDefault();
        if (e.pointerId !== HCC.pointer) return;
        HCC.pointer = null;
        var p = HCC.toDisplay(e);
        Module._hc_pointer(0, p[0], p[1]);
      });
      // A gesture the browser took over ends without a click.
      c.addEventListener('pointercancel', function (e) {
        if (e.pointerId !== HCC.pointer) return;
        HCC.pointer = null;
        Module._hc_pointer(0, -1e6, -1e6);
      });
      ['touchstart', 'touchmove', 'dblclick', 'contextmenu', 'gesturestart', 'selectstart'].forEach(function (type) {
        c.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
      });
      var visibility = function () { Module._hc_visibility(document.hidden ? 0 : 1); };
      document.addEventListener('visibilitychange', visibility);
      window.addEventListener('pagehide', function () { Module._hc_visibility(0); });
      window.addEventListener('pageshow', visibility);
      visibility();
    },
  },

  hc_canvas_picture: function (id, kind, svg, emoji, tint, overlay, shape, fill, stroke, strokeWidth, radius, w, h) {
    HCC.pictures[id] = {
      kind: kind, svg: HCC.str(svg), emoji: HCC.str(emoji), tint: tint >>> 0, overlay: HCC.str(overlay),
      shape: shape, fill: fill >>> 0, stroke: stroke >>> 0, strokeWidth: strokeWidth, radius: radius, w: w, h: h,
      raster: null, rasterScale: 0,
    };
  },

  hc_canvas_load_pictures: function () {
    HCC.canvas = Module.canvas || document.getElementById('game');
    HCC.ctx = HCC.canvas.getContext('2d', { alpha: false });
    HCC.measure = HCC.canvasOf(1, 1).getContext('2d');
    var paths = {};
    Object.keys(HCC.pictures).forEach(function (id) {
      var p = HCC.pictures[id];
      if (p.kind === 0 && p.svg) paths[p.svg] = true;
      if (p.kind === 1 && p.overlay) paths[p.overlay] = true;
    });
    var list = Object.keys(paths), done = 0;
    Promise.all(list.map(function (path) {
      return HCC.fileImage(path).then(function (img) {
        HCC.images[path] = img;
        if (Module.hcProgress) Module.hcProgress('pictures', ++done, list.length);
      });
    })).then(function () {
      HCC.listen();
      Module._hc_pictures_ready();
      HCC.ready = true;
      if (HCC.warm.length) HCC.idle(HCC.warmUp);
    }, function (err) {
      if (Module.hcFailed) Module.hcFailed(String(err && err.message || err));
    });
  },

  hc_canvas_warm: function (ids, count) {
    var asked = [];
    for (var i = 0; i < count; i++) {
      var p = HCC.pictures[HEAP32[(ids >> 2) + i]];
      if (p) asked.push(p);
    }
    var idle = HCC.warm.length === 0;
    HCC.warm = asked.concat(HCC.warm);
    if (idle && HCC.ready) HCC.idle(HCC.warmUp);
  },

  hc_canvas_text: function (slot, text, size, color, align, bold, fit, boxW) {
    var t = { text: HCC.str(text), size: size, color: color >>> 0, align: align, bold: !!bold, fit: !!fit, boxW: boxW };
    HCC.layout(t);
    HCC.texts[slot] = t;
  },

  hc_canvas_text_free: function (slot) { delete HCC.texts[slot]; },

  // The display's size comes from the game (engine/units.h).
  hc_canvas_layout: function (displayW, displayH) {
    var c = HCC.canvas, dpr = window.devicePixelRatio || 1;
    var cssW = c.clientWidth || window.innerWidth, cssH = c.clientHeight || window.innerHeight;
    var w = Math.max(1, Math.round(cssW * dpr)), h = Math.max(1, Math.round(cssH * dpr));
    if (w === HCC.width && h === HCC.height && dpr === HCC.dpr) return 0;
    HCC.width = w; HCC.height = h; HCC.dpr = dpr;
    c.width = w; c.height = h;
    var scale = Math.min(w / displayW, h / displayH);
    // Whole-pixel offsets keep pictures on pixel boundaries.
    HCC.box = { x: Math.floor((w - displayW * scale) / 2), y: Math.floor((h - displayH * scale) / 2),
                w: displayW, h: displayH, scale: scale };
    if (HCC.rasterScale !== scale) {
      // Everything is made again for the new density; what every run shows, in idle time.
      HCC.rasterScale = scale;
      // Made again for the new density when next drawn.
      Object.keys(HCC.pictures).forEach(function (id) { HCC.drop(HCC.pictures[id]); });
    }
    return 1;
  },

  hc_canvas_draw: function (cmds, count) {
    var ctx = HCC.ctx, b = HCC.box, s = b.scale;
    var f = HEAPF64.subarray(cmds >> 3, (cmds >> 3) + count * 9);
    HCC.frame++;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = HCC.bars;
    ctx.fillRect(0, 0, HCC.width, HCC.height);
    ctx.fillStyle = HCC.background;
    ctx.fillRect(b.x, b.y, b.w * s, b.h * s);
    ctx.save();
    ctx.beginPath();
    ctx.rect(b.x, b.y, b.w * s, b.h * s);
    ctx.clip();
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    for (var i = 0; i < count * 9; i += 9) {
      var alpha = f[i + 8];
      if (!(alpha > 0)) continue;
      var a = f[i + 2], bb = f[i + 3], c = f[i + 4], d = f[i + 5], tx = f[i + 6], ty = f[i + 7];
      ctx.globalAlpha = Math.min(1, alpha);
      if (f[i] === 0) {
        var p = HCC.pictures[f[i + 1]];
        if (!p) continue;
        if (p.kind === 2) {
          ctx.setTransform(s * a, s * bb, s * c, s * d, b.x + s * tx, b.y + s * ty);
          HCC.shape(ctx, p);
          continue;
        }
        var r = HCC.raster(p);
        if (!r) continue;
        if (a === 1 && d === 1 && bb === 0 && c === 0) {
          // Drawn at the size it was made for: land on whole pixels, stay sharp.
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          ctx.drawImage(r.canvas, Math.round(b.x + s * (tx + r.x)), Math.round(b.y + s * (ty + r.y)));
        } else {
          ctx.setTransform(s * a, s * bb, s * c, s * d, b.x + s * tx, b.y + s * ty);
          ctx.drawImage(r.canvas, r.x, r.y, r.w, r.h);
        }
      } else {
        var t = HCC.texts[f[i + 1]];
        if (!t || !t.text) continue;
        ctx.setTransform(s * a, s * bb, s * c, s * d, b.x + s * tx, b.y + s * ty);
        ctx.globalAlpha = Math.min(1, alpha) * (t.color & 255) / 255;
        ctx.fillStyle = HCC.css((t.color | 255) >>> 0);
        ctx.font = HCC.font(t, t.drawSize);
        ctx.textAlign = 'left';
        ctx.textBaseline = 'alphabetic';
        for (var k = 0; k < t.lines.length; k++) ctx.fillText(t.lines[k].text, t.lines[k].x, t.lines[k].y);
      }
    }
    ctx.restore();
    HCC.evict();
    if (!HCC.firstFrame) {
      HCC.firstFrame = true;
      if (Module.hcFirstFrame) Module.hcFirstFrame(performance.now());
    }
  },
};

autoAddDeps(HcCanvasLibrary, '$HCC');
mergeInto(LibraryManager.library, HcCanvasLibrary);
