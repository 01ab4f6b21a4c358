// The display on a 2D canvas: the browser rasterises the SVG pictures and
// draws text and emoji with its own fonts, at the device's pixel density.
// The game's box is a stack of canvas bands, each its own layer, so a frame
// hands the compositor only the bands it changed; the page around the box
// is the bars.
// Each picture is made once into a bitmap at the size it is drawn at, when a
// screen first needs it or ahead of need, a few at a time between frames, so
// that no frame waits on the browser's SVG renderer. A frame redraws only
// where something changed. Pointer input of any kind (touch, mouse, pen) is
// taken as one pointer.
var HcCanvasLibrary = {
  $HCC: {
    pictures: {},        // id -> picture
    looks: {},           // what a picture looks like -> the picture holding its bitmap
    texts: {},           // slot -> text and its laid-out lines
    canvas: null,        // the game's box, holding the bands
    bands: [],           // { canvas, ctx, y0, y1 } top to bottom, in device pixels
    bandHeight: 240,     // device pixels a band holds, about
    measure: null,
    width: 0, height: 0, dpr: 0,
    viewW: 0, viewH: 0,  // the viewport in CSS pixels the layout was made for
    box: { w: 0, h: 0, scale: 1 },
    rasterScale: 0,      // device pixels per display unit the bitmaps are made at
    pointer: null,       // id of the pointer that owns the game
    firstFrame: false,
    frame: 0,            // frames drawn, for letting go of pictures unseen longest
    rasterBytes: 0,
    // Bitmaps kept at most, sized to the screen: at a clear the stage shown,
    // the next one made ahead (a stage's backdrop is wider than a screen)
    // and the shell's pictures come to some six screens' worth. Past it the
    // pictures the latest frame did not draw are let go (see evict).
    rasterBudget: 16 * 1024 * 1024,
    budgetScreens: 7,
    queue: [],           // pictures to make, the most urgent first
    making: 0,           // pictures being made now
    sliceMs: 4,          // time spent starting new pictures between two frames
    waiting: 0,          // the first frame waits on this many pictures
    images: {},          // SVG path -> { img: decoded image, uses: pictures still to be made from it }
    redraw: false,       // a picture a frame lacked is made: draw again
    fresh: {},           // ids of those pictures, redrawn where they lie
    changedTexts: {},    // slots laid out anew since the last frame
    last: null,          // the last frame drawn: { cmds, boxes }
    textFamily: '"Noto Sans CJK JP", "Noto Sans JP", "Hiragino Sans", "Hiragino Kaku Gothic ProN", "Yu Gothic", Meiryo, sans-serif',
    emojiFamily: '"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif',
    background: '#fff8ee',

    css: function (c) {
      return 'rgba(' + ((c >>> 24) & 255) + ',' + ((c >>> 16) & 255) + ',' + ((c >>> 8) & 255) + ',' + ((c & 255) / 255) + ')';
    },
    str: function (p) { return p ? UTF8ToString(p) : ''; },
    utf8: null,          // a TextDecoder, made when first needed
    canvasOf: function (w, h) {
      var c = document.createElement('canvas');
      c.width = Math.max(1, w); c.height = Math.max(1, h);
      return c;
    },
    // The decoded SVG, shared by every picture made from it and let go once
    // none of them is left to make.
    image: function (path) {
      var e = HCC.images[path];
      if (e) { e.uses++; return e.ready; }
      e = HCC.images[path] = { uses: 1, img: null, ready: null };
      // The pictures lie in the preloaded file package: no second download.
      // A data URL, not a blob one: each blob URL costs the page a round
      // trip to the browser, a dozen of them before the title shows.
      var img = new Image();
      img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent((HCC.utf8 = HCC.utf8 || new TextDecoder()).decode(FS.readFile(path)));
      e.ready = img.decode().then(function () {
        e.img = img;
        return img;
      }, function () {
        throw new Error('the picture ' + path + ' does not load in this browser');
      });
      return e.ready;
    },
    doneWith: function (path) {
      var e = HCC.images[path];
      if (e && --e.uses <= 0) delete HCC.images[path];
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
    bytesOf: function (r) { return r.pw * r.ph * 4; },
    drop: function (p) {
      if (p.raster) {
        HCC.rasterBytes -= HCC.bytesOf(p.raster);
        HCC.closeTiles(p.raster);
      }
      p.raster = null;
    },
    // The picture's bitmap if it is made at the current density; otherwise
    // asks for it (ahead of anything warmed) and gives null.
    raster: function (p) {
      p.lastUsed = HCC.frame;
      p.seen = true;
      p.release = false;
      if (p.raster && p.raster.scale === HCC.rasterScale) return p.raster;
      HCC.want(p, true);
      return null;
    },
    want: function (p, urgent) {
      // One being made now goes on at a frame's priority.
      if (urgent && p.making) p.urgent = true;
      if (p.broken || (p.raster && p.raster.scale === HCC.rasterScale) || (p.making && p.making === HCC.rasterScale)) return;
      var at = HCC.queue.indexOf(p);
      if (at >= 0) {
        if (!urgent) return;
        HCC.queue.splice(at, 1);
      }
      if (urgent) HCC.queue.unshift(p); else HCC.queue.push(p);
      p.urgent = p.urgent || urgent;
      HCC.schedule();
    },
    scheduled: false,
    told: false,         // the first frame is told: the page may go on with other work
    schedule: function () {
      // Between the title's frame and its telling, nothing but the frame.
      if (HCC.scheduled || !HCC.queue.length || HCC.rasterScale <= 0 || (HCC.firstFrame && !HCC.told)) return;
      HCC.scheduled = true;
      // A task of its own, after the frame: the page answers input in between.
      HCC.task(HCC.pump, HCC.queue[0].urgent);
    },
    // Runs `fn` in a task of its own; where the browser ranks tasks, after
    // input and frames, and pictures made ahead after those a frame lacks.
    task: function (fn, urgent) {
      if (typeof scheduler !== 'undefined' && scheduler.postTask) {
        scheduler.postTask(fn, { priority: urgent ? 'user-visible' : 'background' });
      } else {
        setTimeout(fn, 0);
      }
    },
    // Starts making queued pictures for a few milliseconds. Before the first
    // frame every picture it needs is started at once: nothing is on screen
    // to keep smooth. Once the game shows, a task reads at most one new SVG:
    // the browser parses it in the task that names it.
    pump: function () {
      HCC.scheduled = false;
      var start = performance.now();
      while (HCC.queue.length && (!HCC.firstFrame || performance.now() - start < HCC.sliceMs)) {
        if (HCC.firstFrame && HCC.making >= 2) break;
        // Before the first frame, only what it needs.
        if (!HCC.firstFrame && !HCC.queue[0].urgent) break;
        var p = HCC.queue.shift();
        if ((p.raster && p.raster.scale === HCC.rasterScale) || (p.making && p.making === HCC.rasterScale) || p.broken) continue;
        var parses = HCC.firstFrame && HCC.parses(p);
        HCC.make(p);
        if (parses) break;
      }
      if (HCC.firstFrame && HCC.making < 2) HCC.schedule();
    },
    // Whether making the picture reads an SVG not decoded yet.
    parses: function (p) {
      var path = p.kind === 0 ? p.svg : p.overlay;
      return !!path && !HCC.images[path];
    },
    // How the picture is drawn at scale `s`: its size in device pixels, where
    // that lies in its box (units), and the painting itself.
    plan: function (p, s) {
      if (p.kind === 0) {
        var img = HCC.images[p.svg].img;
        var w = p.w > 0 ? p.w : img.naturalWidth, h = p.h > 0 ? p.h : img.naturalHeight;
        var fit = HCC.meet(img, Math.max(1, Math.round(w * s)), Math.max(1, Math.round(h * s)));
        var rw = fit.w / s, rh = fit.h / s;
        return { pw: fit.w, ph: fit.h, x: (w - rw) / 2, y: (h - rh) / 2, w: rw, h: rh,
                 paint: function (ctx) { ctx.drawImage(img, 0, 0, fit.w, fit.h); } };
      }
      var ew = p.w > 0 ? p.w : 48, eh = p.h > 0 ? p.h : 48;
      var cw = Math.max(1, Math.round(ew * s)), ch = Math.max(1, Math.round(eh * s));
      var over = p.overlay && HCC.images[p.overlay] && HCC.images[p.overlay].img;
      return { pw: cw, ph: ch, x: 0, y: 0, w: ew, h: eh, paint: function (ectx) {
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
        if (over) {
          var of = HCC.meet(over, cw, ch);
          ectx.drawImage(over, (cw - of.w) / 2, (ch - of.h) / 2, of.w, of.h);
        }
      } };
    },
    // Large pictures are made a tile at a time, each tile a task of its own:
    // no single task holds the page for long.
    tileSize: 512,
    // One tile of the plan, as a bitmap (the browser rasterises it here, once).
    tile: function (plan, x, y, w, h) {
      var c = window.OffscreenCanvas ? new OffscreenCanvas(w, h) : HCC.canvasOf(w, h);
      var ctx = c.getContext('2d');
      ctx.translate(-x, -y);
      plan.paint(ctx);
      return { bitmap: c.transferToImageBitmap ? c.transferToImageBitmap() : c, x: x, y: y };
    },
    make: function (p) {
      var s = HCC.rasterScale, path = p.kind === 0 ? p.svg : p.overlay;
      var counted = !HCC.firstFrame && p.urgent;
      p.making = s;
      HCC.making++;
      var source = path ? HCC.image(path) : Promise.resolve(null);
      source.then(function () {
        if (s !== HCC.rasterScale) return null;
        // Before the first frame a picture is made in one piece: each tile
        // plays the whole SVG again, and nothing is on screen to keep smooth.
        var plan = HCC.plan(p, s), T = HCC.firstFrame ? HCC.tileSize : Math.max(plan.pw, plan.ph);
        var cols = Math.ceil(plan.pw / T), rows = Math.ceil(plan.ph / T);
        plan.tiles = [];
        return new Promise(function (resolve) {
          var k = 0;
          var step = function () {
            if (s !== HCC.rasterScale) { HCC.closeTiles(plan); resolve(null); return; }
            var start = performance.now();
            do {
              var x = (k % cols) * T, y = Math.floor(k / cols) * T;
              plan.tiles.push(HCC.tile(plan, x, y, Math.min(T, plan.pw - x), Math.min(T, plan.ph - y)));
              k++;
              // Before the first frame nothing is on screen to keep smooth.
            } while (k < cols * rows && (!HCC.firstFrame || performance.now() - start < 1));
            if (k < cols * rows) HCC.task(step, p.urgent);
            else resolve(plan);
          };
          // The picture's decoding was a task's worth already: its tiles
          // come in tasks of their own.
          if (HCC.firstFrame) HCC.task(step, p.urgent);
          else step();
        });
      }).then(function (made) {
        if (path) HCC.doneWith(path);
        HCC.making--;
        p.making = 0;
        if (made && s === HCC.rasterScale) {
          HCC.drop(p);
          p.seen = false;
          delete made.paint;
          made.scale = s;
          p.raster = made;
          HCC.rasterBytes += HCC.bytesOf(made);
          HCC.makes++;
          if (p.madeAt === s && HCC.remakes++ < 20) HCC.remade.push(p.svg || p.emoji);
          p.madeAt = s;
          if (p.lastUsed === HCC.frame) {
            // A frame went without it: draw it where it lies.
            HCC.fresh[p.id] = true;
            HCC.redraw = true;
          } else {
            p.lastUsed = HCC.frame;  // made ahead: as new as the latest frame's
          }
          HCC.evict(true);
        } else if (made) {
          HCC.closeTiles(made);
        }
        p.urgent = false;
        if (counted) HCC.counted();
        HCC.drawHeld();
        HCC.schedule();
      }, function (err) {
        // A picture that cannot be made is told once and left out; the game plays on.
        if (path) HCC.doneWith(path);
        HCC.making--;
        p.making = 0;
        p.broken = true;
        p.urgent = false;
        console.error(String(err && err.message || err));
        if (counted) HCC.counted();
        HCC.drawHeld();
        HCC.schedule();
      });
    },
    closeTiles: function (r) {
      r.tiles.forEach(function (t) { if (t.bitmap.close) t.bitmap.close(); else t.bitmap.width = 0; });
      r.tiles = [];
    },
    counted: function () {
      HCC.waitedFor++;
      if (Module.hcProgress) Module.hcProgress('pictures', HCC.waitedFor, Math.max(HCC.waiting, HCC.waitedFor));
      HCC.redraw = true;
    },
    waitedFor: 0,
    makes: 0,            // bitmaps made
    remakes: 0,          // of those, made again at a density they were let go at
    remade: [],          // the first of those, by name
    held: null,          // the frame the loading screen waits on: { cmds, count }
    // Its last picture made, the title's frame is painted at once, in this
    // task, not at the next animation frame.
    drawHeld: function () {
      var h = HCC.held;
      if (!h || HCC.firstFrame || HCC.making > 0) return;
      HCC.held = null;
      HCC.drawFrame(h.cmds, h.count);
    },
    holdingSince: 0,     // when frames began to wait on pictures still being made
    holdMs: 250,         // how long a frame waits so before it shows without them
    drawn: { whole: 0, partly: 0 },  // frames drawn each way
    releasing: [],       // pictures let go once no frame draws them
    // The menus the game opens with, the title and the stage select: a
    // player comes back to them seldom, so a while after one is left its
    // pictures are let go, all but those another screen draws too (the
    // critter); a return makes them again. Each is known by the pictures of
    // its first frame, the largest its backdrop.
    menus: [],           // { backdrop, pictures, on }
    menuCount: 2,
    menuLeftMs: 1500,
    // After each frame drawn: which menu it shows, and which menu pictures
    // it shares with another screen.
    menuFrame: function () {
      if (!HCC.menus.length) return;
      var on = null;
      HCC.menus.forEach(function (m) { if (m.backdrop.lastUsed === HCC.frame) on = m; });
      if (!on && HCC.menus.length < HCC.menuCount && HCC.addMenu()) on = HCC.menus[HCC.menus.length - 1];
      HCC.menus.forEach(function (m) {
        if (m === on) { m.on = true; return; }
        if (m.on) {
          m.on = false;
          setTimeout(function () { HCC.letMenuGo(m); }, HCC.menuLeftMs);
        }
        m.pictures = m.pictures.filter(function (p) {
          if (p.lastUsed !== HCC.frame) return true;
          p.menu = false;
          return false;
        });
      });
    },
    // The menu the latest frame shows, from the pictures it drew; one that
    // pictures elsewhere look alike to is not the menu's own.
    addMenu: function () {
      var drawn = Object.keys(HCC.pictures).map(function (id) { return HCC.pictures[id]; }).filter(function (p) {
        return p.raster && p.lastUsed === HCC.frame && p.seen;
      });
      if (!drawn.length) return false;
      drawn.sort(function (a, b) { return HCC.bytesOf(b.raster) - HCC.bytesOf(a.raster); });
      var own = drawn.filter(function (p) { return !p.shared; });
      own.forEach(function (p) { p.menu = true; });
      HCC.menus.push({ backdrop: drawn[0], pictures: own, on: true });
      return true;
    },
    letMenuGo: function (m) {
      if (m.on) return;
      m.pictures.forEach(function (p) { if (p.lastUsed < HCC.frame) HCC.drop(p); });
    },
    // What the screens need stays: the pictures the latest frame drew and
    // those made ahead for a screen to come (as the hints ask). Of those
    // shown before and not now, the most recently shown stay within
    // `leftBudget`: they are what comes back soon (the critter's faces, the
    // item bar, the clear panel), and making them again at each return would
    // be work for nothing. A left menu's own go first. Past the whole budget
    // (a ceiling for hints that ask for too much), pictures made ahead go
    // too, those asked for longest ago first.
    leftScreens: 2,
    leftBudget: 16 * 1024 * 1024,
    leftCheckedAt: -Infinity,
    leftEvery: 15,       // frames between two looks at the pictures left
    evict: function (made) {
      if (HCC.releasing.length) {
        HCC.releasing = HCC.releasing.filter(function (p) {
          if (p.release && p.lastUsed < HCC.frame) { p.release = false; HCC.drop(p); }
          return p.release;
        });
      }
      var over = HCC.rasterBytes > HCC.rasterBudget;
      if (!over && (HCC.rasterBytes <= HCC.leftBudget || (!made && HCC.frame - HCC.leftCheckedAt < HCC.leftEvery))) return;
      HCC.leftCheckedAt = HCC.frame;
      var held = Object.keys(HCC.pictures).map(function (id) { return HCC.pictures[id]; }).filter(function (p) {
        return p.raster && p.lastUsed < HCC.frame;
      });
      var left = held.filter(function (p) { return p.seen; }), leftBytes = 0;
      left.forEach(function (p) { leftBytes += HCC.bytesOf(p.raster); });
      left.sort(function (a, b) { return (!!b.menu - !!a.menu) || (a.lastUsed - b.lastUsed); });
      for (var j = 0; j < left.length && leftBytes > HCC.leftBudget; j++) {
        leftBytes -= HCC.bytesOf(left[j].raster);
        HCC.drop(left[j]);
      }
      if (HCC.rasterBytes <= HCC.rasterBudget) return;
      held = held.filter(function (p) { return p.raster; });
      held.sort(function (a, b) { return (b.seen - a.seen) || (a.lastUsed - b.lastUsed); });
      for (var i = 0; i < held.length && HCC.rasterBytes > HCC.rasterBudget; i++) HCC.drop(held[i]);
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
      var hg = ctx.measureText('Hg');
      var asc = hg.fontBoundingBoxAscent || size * 1.16, desc = hg.fontBoundingBoxDescent || size * 0.3;
      var x0 = Infinity, x1 = -Infinity;
      t.lines = lines.map(function (text, i) {
        var w = ctx.measureText(text).width, x = 0;
        if (t.boxW > 0 && t.align === 1) x = (t.boxW - w) / 2;
        if (t.boxW > 0 && t.align === 2) x = t.boxW - w;
        x0 = Math.min(x0, x); x1 = Math.max(x1, x + w);
        return { text: text, x: x, y: lift + i * lineH + asc };
      });
      t.drawSize = size;
      // Where its ink can lie, with room for glyphs that reach past their advance.
      var pad = size * 0.5;
      t.bounds = lines.length ? [x0 - pad, lift - pad, x1 + pad, lift + (lines.length - 1) * lineH + asc + desc + pad]
                              : [0, 0, 0, 0];
    },
    // The device-pixel box [x0, y0, x1, y1] that a command can touch, or
    // null when it draws nothing.
    boxOf: function (f, i) {
      if (!(f[i + 8] > 0)) return null;
      var lx0, ly0, lx1, ly1;
      if (f[i] === 0) {
        var p = HCC.pictures[f[i + 1]];
        if (!p) return null;
        if (p.kind === 2) { lx0 = 0; ly0 = 0; lx1 = p.w; ly1 = p.h; }
        else {
          var r = p.raster && p.raster.scale === HCC.rasterScale ? p.raster : null;
          if (!r) return null;
          lx0 = r.x; ly0 = r.y; lx1 = r.x + r.w; ly1 = r.y + r.h;
        }
      } else {
        var t = HCC.texts[f[i + 1]];
        if (!t || !t.text) return null;
        lx0 = t.bounds[0]; ly0 = t.bounds[1]; lx1 = t.bounds[2]; ly1 = t.bounds[3];
      }
      var s = HCC.box.scale, a = f[i + 2], b = f[i + 3], c = f[i + 4], d = f[i + 5];
      var tx = f[i + 6], ty = f[i + 7];
      // The corners' reach along each axis is the sum of each term's own.
      var ax0 = Math.min(a * lx0, a * lx1), ax1 = Math.max(a * lx0, a * lx1);
      var cy0 = Math.min(c * ly0, c * ly1), cy1 = Math.max(c * ly0, c * ly1);
      var bx0 = Math.min(b * lx0, b * lx1), bx1 = Math.max(b * lx0, b * lx1);
      var dy0 = Math.min(d * ly0, d * ly1), dy1 = Math.max(d * ly0, d * ly1);
      // Two pixels more each way: anti-aliased edges and whole-pixel rounding.
      var x0 = Math.floor(s * (tx + ax0 + cy0)) - 2, x1 = Math.ceil(s * (tx + ax1 + cy1)) + 2;
      var y0 = Math.floor(s * (ty + bx0 + dy0)) - 2, y1 = Math.ceil(s * (ty + bx1 + dy1)) + 2;
      x0 = Math.max(0, x0); y0 = Math.max(0, y0);
      x1 = Math.min(HCC.width, x1); y1 = Math.min(HCC.height, y1);
      return x1 > x0 && y1 > y0 ? [x0, y0, x1, y1] : null;
    },
    same: function (f, i, g, j) {
      for (var k = 0; k < 9; k++) if (f[i + k] !== g[j + k]) return false;
      return !(f[i] === 0 ? HCC.fresh[f[i + 1]] : HCC.changedTexts[f[i + 1]]);
    },
    // The areas that differ from the last frame: where a command came, went,
    // moved or changed, old place and new. Null: everything.
    dirty: function (f, n, boxes) {
      var last = HCC.last;
      if (!last) return null;
      var g = last.cmds, m = last.boxes.length, areas = [];
      var head = 0;
      while (head < n && head < m && HCC.same(f, head * 9, g, head * 9)) head++;
      var tail = 0;
      while (tail < n - head && tail < m - head && HCC.same(f, (n - 1 - tail) * 9, g, (m - 1 - tail) * 9)) tail++;
      // Within the middle, commands at the same place in both lists are
      // compared one to one; the rest count whole.
      for (var k = head; k < Math.max(n, m) - tail; k++) {
        var inNew = k < n - tail, inOld = k < m - tail;
        if (inNew && inOld && n === m && HCC.same(f, k * 9, g, k * 9)) continue;
        if (inNew && boxes[k]) areas.push(boxes[k]);
        if (inOld && last.boxes[k]) areas.push(last.boxes[k]);
      }
      return HCC.merge(areas);
    },
    // Few rectangles covering the areas: overlapping or close ones joined.
    merge: function (areas) {
      var out = [];
      areas.forEach(function (a) {
        a = a.slice();
        for (var i = 0; i < out.length; i++) {
          var o = out[i];
          if (a[0] <= o[2] + 16 && o[0] <= a[2] + 16 && a[1] <= o[3] + 16 && o[1] <= a[3] + 16) {
            a = [Math.min(a[0], o[0]), Math.min(a[1], o[1]), Math.max(a[2], o[2]), Math.max(a[3], o[3])];
            out.splice(i, 1);
            i = -1;
          }
        }
        out.push(a);
      });
      var area = 0;
      out.forEach(function (o) { area += (o[2] - o[0]) * (o[3] - o[1]); });
      return area > 0.6 * HCC.width * HCC.height ? null : out;
    },
    // Bands of about bandHeight device pixels. Each starts on a whole CSS
    // pixel that is also a whole device pixel, so the compositor puts them
    // edge to edge without scaling one; a density with no such step up to 64
    // pixels gets one band.
    layBands: function (w, h, dpr) {
      var step = 0;
      for (var m = 1; m <= 64 && !step; m++) if (Math.abs(m * dpr - Math.round(m * dpr)) < 1e-6) step = m;
      var bandCss = step ? Math.max(step, Math.floor(HCC.bandHeight / dpr / step) * step) : h;
      var bh = step ? Math.round(bandCss * dpr) : h;
      var n = Math.max(1, Math.ceil(h / bh));
      while (HCC.bands.length > n) HCC.canvas.removeChild(HCC.bands.pop().canvas);
      for (var i = 0; i < n; i++) {
        var b = HCC.bands[i];
        if (!b) {
          var bc = document.createElement('canvas');
          bc.addEventListener('contextrestored', function () { HCC.last = null; HCC.redraw = true; });
          HCC.canvas.appendChild(bc);
          b = HCC.bands[i] = { canvas: bc, ctx: bc.getContext('2d', { alpha: false }) };
        }
        b.y0 = i * bh;
        b.y1 = Math.min(h, b.y0 + bh);
        b.painted = 0;  // new pixels: new compositor buffers
        b.canvas.width = w;
        b.canvas.height = b.y1 - b.y0;
        b.canvas.style.top = i * bandCss + 'px';
        b.canvas.style.width = w / dpr + 'px';
        b.canvas.style.height = (b.y1 - b.y0) / dpr + 'px';
      }
    },
    // The first frames a band shows each take the compositor a new buffer,
    // which costs the page's thread far more than the drawing (and than the
    // buffers it reuses later): once the game shows, a frame that would need
    // more than a few at once paints the rest of its bands at the next
    // animation frame. The title's frame, under the loading screen, is
    // painted whole.
    newBuffers: 3,
    freshPerFrame: 3,
    later: null,         // { bands: [{ band, areas }], cmds, count, boxes }
    // At an animation frame (given its time) a few more of the bands left;
    // otherwise (a snapshot) all of them. A frame drawn first takes them over.
    paintLater: function (atFrame) {
      if (atFrame !== undefined) HCC.laterAsked = false;
      var l = HCC.later;
      if (!l) return;
      var n = atFrame === undefined ? l.bands.length : HCC.freshPerFrame;
      l.bands.splice(0, n).forEach(function (x) { HCC.paintBand(x.band, x.areas, l.cmds, l.count, l.boxes); });
      if (l.bands.length) { HCC.askLater(); return; }
      HCC.later = null;
    },
    laterAsked: false,
    askLater: function () {
      if (HCC.laterAsked) return;
      HCC.laterAsked = true;
      requestAnimationFrame(HCC.paintLater);
    },
    // The title's frame is painted: it is on screen once the compositor has
    // taken it, at the end of this animation frame's task (its new buffers
    // are the costly part), so it is told in the task after.
    // Runs `fn` as soon as the current task is over: a message, which
    // waits for no timer.
    afterTask: function (fn) {
      if (typeof MessageChannel === 'undefined') { setTimeout(fn, 0); return; }
      var ch = new MessageChannel();
      ch.port1.onmessage = function () { ch.port1.close(); fn(); };
      ch.port2.postMessage(0);
    },
    settleFrames: 2,
    settling: 0,
    shown: function () {
      HCC.firstFrame = true;
      HCC.madeForFirst = Object.keys(HCC.pictures).filter(function (id) { return HCC.pictures[id].raster; }).length;
      HCC.addMenu();
      // The next two animation frames still take the bands' new buffers:
      // the game's frames wait, so those tasks hold nothing more.
      HCC.settling = HCC.settleFrames;
      var settle = function () {
        if (--HCC.settling > 0) requestAnimationFrame(settle);
        else HCC.redraw = true;  // what the held frames changed is drawn now
      };
      requestAnimationFrame(settle);
      HCC.afterTask(function () {
        HCC.told = true;
        if (Module.hcFirstFrame) Module.hcFirstFrame(performance.now());
        HCC.schedule();
      });
    },
    // Draws a frame's commands (9 numbers each), or keeps the last one on
    // screen while its pictures are made.
    drawFrame: function (f, count) {
      if (HCC.settling > 0) { HCC.redraw = true; return; }
      HCC.frame++;
      var boxes = new Array(count), missing = 0, bitmaps = 0;
      for (var i = 0; i < count; i++) {
        var at = i * 9;
        if (!(f[at + 8] > 0)) continue;
        if (f[at] === 0) {
          var p = HCC.pictures[f[at + 1]];
          if (!p) continue;
          // Drawn from the bitmap of the picture it looks like.
          if (p.look) { p = p.look; f[at + 1] = p.id; }
          if (p.kind !== 2) {
            if (!HCC.raster(p)) { if (!p.broken) missing++; continue; }
            bitmaps++;
          }
        }
        boxes[i] = HCC.boxOf(f, at);
      }
      var now = performance.now();
      if (missing) {
        // A frame whose pictures are still being made is not shown: the last
        // one stays a moment longer. Only a long wait shows what is made.
        if (!HCC.holdingSince) HCC.holdingSince = now;
        if (!HCC.firstFrame) {
          HCC.waiting = Math.max(HCC.waiting, missing + HCC.waitedFor);
          HCC.held = { cmds: f, count: count };
          // Under the loading screen the title's pictures are started at
          // once, not after the tasks queued before them.
          HCC.pump();
          return;
        }
        if (now - HCC.holdingSince < HCC.holdMs) return;
      }
      HCC.holdingSince = 0;
      // The boot's own frames are the plain background under the loading
      // screen: painting them would only cost the bands' first buffers.
      if (!HCC.firstFrame && !bitmaps) return;
      // Bands the last frame left unpainted are painted with this one.
      var left = {};
      if (HCC.later) HCC.later.bands.forEach(function (x) { left[x.band.y0] = x.areas; });
      HCC.later = null;
      var areas = HCC.dirty(f, count, boxes);
      if (areas) HCC.drawn.partly++; else HCC.drawn.whole++;
      var fresh = 0, later = [];
      HCC.bands.forEach(function (b) {
        // What changed within this band, in the band's own pixels.
        var mine = areas ? areas.map(function (a) { return [a[0], Math.max(a[1], b.y0), a[2], Math.min(a[3], b.y1)]; })
                                  .filter(function (a) { return a[3] > a[1]; })
                         : [[0, b.y0, HCC.width, b.y1]];
        if (areas && left[b.y0]) mine = mine.concat(left[b.y0]);
        if (!mine.length) return;
        if (HCC.firstFrame && b.painted < HCC.newBuffers && ++fresh > HCC.freshPerFrame) later.push({ band: b, areas: mine });
        else HCC.paintBand(b, mine, f, count, boxes);
      });
      if (later.length) {
        HCC.later = { bands: later, cmds: f, count: count, boxes: boxes };
        HCC.askLater();
      }
      HCC.last = { cmds: f, boxes: boxes };
      HCC.fresh = {};
      HCC.changedTexts = {};
      HCC.menuFrame();
      HCC.evict();
      // The boot's own frames are the plain background: the loading screen
      // stays up until a frame shows the game, all of it.
      if (!HCC.firstFrame && bitmaps > 0) HCC.shown();
    },
    // Repaints `areas` of band `b` (device pixels of the box) with the frame's commands.
    paintBand: function (b, areas, f, count, boxes) {
      b.painted++;
      var ctx = b.ctx;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      areas.forEach(function (a) { ctx.rect(a[0], a[1] - b.y0, a[2] - a[0], a[3] - a[1]); });
      ctx.clip();
      ctx.globalAlpha = 1;
      ctx.fillStyle = HCC.background;
      areas.forEach(function (a) { ctx.fillRect(a[0], a[1] - b.y0, a[2] - a[0], a[3] - a[1]); });
      // Scaled pictures are drawn from bitmaps made near their size: the
      // cheapest smoothing looks the same.
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'low';
      for (var k = 0; k < count; k++) {
        if (boxes[k] && HCC.meets(boxes[k], areas)) HCC.paintCommand(ctx, f, k * 9, b.y0);
      }
      ctx.restore();
    },
    meets: function (b, areas) {
      for (var i = 0; i < areas.length; i++) {
        var a = areas[i];
        if (b[0] < a[2] && a[0] < b[2] && b[1] < a[3] && a[1] < b[3]) return true;
      }
      return false;
    },
    // Draws command `i` into a band whose top lies `oy` device pixels down.
    paintCommand: function (ctx, f, i, oy) {
      var s = HCC.box.scale, alpha = f[i + 8];
      var a = f[i + 2], bb = f[i + 3], c = f[i + 4], d = f[i + 5], tx = f[i + 6], ty = f[i + 7];
      ctx.globalAlpha = Math.min(1, alpha);
      if (f[i] === 0) {
        var p = HCC.pictures[f[i + 1]];
        if (p.kind === 2) {
          ctx.setTransform(s * a, s * bb, s * c, s * d, s * tx, s * ty - oy);
          HCC.shape(ctx, p);
          return;
        }
        var r = p.raster;
        if (!r) return;  // let go since the frame was drawn
        var n = r.tiles.length, t, j;
        if (a === 1 && d === 1 && bb === 0 && c === 0) {
          // Drawn at the size it was made for: land on whole pixels, stay sharp.
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          var X = Math.round(s * (tx + r.x)), Y = Math.round(s * (ty + r.y)) - oy;
          for (j = 0; j < n; j++) { t = r.tiles[j]; ctx.drawImage(t.bitmap, X + t.x, Y + t.y); }
        } else {
          ctx.setTransform(s * a, s * bb, s * c, s * d, s * tx, s * ty - oy);
          var k = r.w / r.pw;  // units per bitmap pixel
          for (j = 0; j < n; j++) {
            t = r.tiles[j];
            ctx.drawImage(t.bitmap, r.x + t.x * k, r.y + t.y * k, t.bitmap.width * k, t.bitmap.height * k);
          }
        }
      } else {
        var t = HCC.texts[f[i + 1]];
        ctx.setTransform(s * a, s * bb, s * c, s * d, s * tx, s * ty - oy);
        ctx.globalAlpha = Math.min(1, alpha) * (t.color & 255) / 255;
        ctx.fillStyle = HCC.css((t.color | 255) >>> 0);
        ctx.font = HCC.font(t, t.drawSize);
        ctx.textAlign = 'left';
        ctx.textBaseline = 'alphabetic';
        for (var k = 0; k < t.lines.length; k++) ctx.fillText(t.lines[k].text, t.lines[k].x, t.lines[k].y);
      }
    },
    toDisplay: function (e) {
      var r = HCC.canvas.getBoundingClientRect();
      var k = HCC.box.scale * (r.width / (HCC.width || 1));
      return [(e.clientX - r.left) / k, (e.clientY - r.top) / k];
    },
    listen: function () {
      var c = HCC.canvas;
      // Presses may start on the bars around the game as well.
      var area = document.body;
      area.addEventListener('pointerdown', function (e) {
        e.preventDefault();
        if (!HCC.firstFrame) return;  // nothing to press while the loading screen shows
        if (HCC.pointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
        HCC.pointer = e.pointerId;
        try { area.setPointerCapture(e.pointerId); } catch (err) { /* released already */ }
        var p = HCC.toDisplay(e);
        Module._hc_pointer(1, p[0], p[1]);
      });
      area.addEventListener('pointerup', function (e) {
        if (e.pointerId !== HCC.pointer) return;
        e.preventDefault();
        HCC.pointer = null;
        var p = HCC.toDisplay(e);
        Module._hc_pointer(0, p[0], p[1]);
      });
      // A gesture the browser took over ends without a click.
      area.addEventListener('pointercancel', function (e) {
        if (e.pointerId !== HCC.pointer) return;
        HCC.pointer = null;
        Module._hc_pointer(0, -1e6, -1e6);
      });
      ['touchstart', 'touchmove', 'dblclick', 'contextmenu', 'gesturestart', 'selectstart'].forEach(function (type) {
        area.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
      });
      var visibility = function () {
        // Shown again, the whole frame is drawn anew: the browser may have let the canvas go.
        if (!document.hidden) { HCC.last = null; HCC.redraw = true; }
        Module._hc_visibility(document.hidden ? 0 : 1);
      };

      document.addEventListener('visibilitychange', visibility);
      window.addEventListener('pagehide', function () { Module._hc_visibility(0); });
      window.addEventListener('pageshow', visibility);
      visibility();
    },
    // A phone held sideways: the game at its best fit, and in the bar beside
    // it a word to hold the phone upright. The installed app stays upright.
    sideways: function (cssW, cssH, right) {
      var turn = document.getElementById('turn');
      if (!turn) return;
      var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      turn.hidden = !(coarse && cssW > cssH && cssW - right >= 96);
      if (turn.hidden) return;
      turn.style.left = right + 'px';
      turn.style.width = (cssW - right) + 'px';
      document.getElementById('turn-text').textContent =
        Module.hcTexts === 'en' ? 'Turn your phone upright' : 'スマホをたてにしてね';
    },
  },

  hc_canvas_picture: function (id, kind, svg, emoji, tint, overlay, shape, fill, stroke, strokeWidth, radius, w, h) {
    var p = HCC.pictures[id] = {
      id: id, kind: kind, svg: HCC.str(svg), emoji: HCC.str(emoji), tint: tint >>> 0, overlay: HCC.str(overlay),
      shape: shape, fill: fill >>> 0, stroke: stroke >>> 0, strokeWidth: strokeWidth, radius: radius, w: w, h: h,
      raster: null, making: 0, urgent: false, lastUsed: 0, seen: false, look: null,
    };
    // Pictures that look alike (the critter in every stage, one button in
    // three places) share one bitmap: the first of them holds it.
    if (kind !== 2) {
      var key = [kind, p.svg, p.emoji, p.tint, p.overlay, w, h].join('|');
      if (HCC.looks[key]) { p.look = HCC.looks[key]; p.look.shared = true; }
      else HCC.looks[key] = p;
    }
  },

  // Nothing is decoded here: each picture is made when a screen needs it.
  hc_canvas_start: function () {
    HCC.canvas = document.getElementById('game');
    HCC.measure = HCC.canvasOf(1, 1).getContext('2d');
    HCC.listen();
    // For the page's own checks: the next frame is drawn whole, and what the
    // pictures hold.
    Module.hcRedrawAll = function () { HCC.last = null; HCC.redraw = true; };
    // The box's pixels as one canvas, as the bands show them.
    Module.hcSnapshot = function () {
      HCC.paintLater();
      var out = HCC.canvasOf(HCC.width, HCC.height), octx = out.getContext('2d');
      HCC.bands.forEach(function (b) { octx.drawImage(b.canvas, 0, b.y0); });
      return out;
    };
    Module.hcCanvasState = function () {
      var made = 0, drawn = 0, ahead = 0;
      Object.keys(HCC.pictures).forEach(function (id) {
        var p = HCC.pictures[id];
        if (!p.raster) return;
        made++;
        if (p.lastUsed === HCC.frame && p.seen) drawn += HCC.bytesOf(p.raster);
        else if (!p.seen) ahead += HCC.bytesOf(p.raster);
      });
      return { width: HCC.width, height: HCC.height, bands: HCC.bands.length,
               pictures: Object.keys(HCC.pictures).length, madeForFirst: HCC.madeForFirst, made: made, bytes: HCC.rasterBytes, budget: HCC.rasterBudget, queued: HCC.queue.length,
               decoded: Object.keys(HCC.images).length, whole: HCC.drawn.whole, partly: HCC.drawn.partly,
               makes: HCC.makes, remakes: HCC.remakes, remade: HCC.remade.slice(), drawnBytes: drawn, aheadBytes: ahead };
    };
    // Each bitmap held: what it is, its bytes, and how it was last used.
    Module.hcCanvasHeld = function () {
      return Object.keys(HCC.pictures).map(function (id) { return HCC.pictures[id]; }).filter(function (p) {
        return p.raster;
      }).map(function (p) {
        return { id: p.id, what: p.svg || p.emoji, bytes: HCC.bytesOf(p.raster), ago: HCC.frame - p.lastUsed,
                 seen: p.seen, menu: !!p.menu };
      });
    };
  },

  hc_canvas_warm: function (ids, count) {
    for (var i = 0; i < count; i++) {
      var p = HCC.pictures[HEAP32[(ids >> 2) + i]];
      if (p && p.kind !== 2) HCC.want(p.look || p, false);
    }
  },

  hc_canvas_release: function (ids, count) {
    for (var i = 0; i < count; i++) {
      var p = HCC.pictures[HEAP32[(ids >> 2) + i]];
      if (!p) continue;
      p = p.look || p;
      var at = HCC.queue.indexOf(p);
      if (at >= 0) HCC.queue.splice(at, 1);
      // One on screen goes once a frame no longer draws it.
      if (p.lastUsed === HCC.frame) { p.release = true; HCC.releasing.push(p); }
      else HCC.drop(p);
    }
  },

  hc_canvas_text: function (slot, text, size, color, align, bold, fit, boxW) {
    var t = { text: HCC.str(text), size: size, color: color >>> 0, align: align, bold: !!bold, fit: !!fit, boxW: boxW };
    HCC.layout(t);
    HCC.texts[slot] = t;
    HCC.changedTexts[slot] = true;
  },

  hc_canvas_text_free: function (slot) { delete HCC.texts[slot]; },

  // The display's size comes from the game (engine/units.h). Returns 1 when
  // the frame must be drawn although its commands did not change: a new size
  // or density, or a picture it lacked is now made.
  hc_canvas_layout: function (displayW, displayH) {
    var c = HCC.canvas, dpr = window.devicePixelRatio || 1;
    var cssW = window.innerWidth || document.documentElement.clientWidth;
    var cssH = window.innerHeight || document.documentElement.clientHeight;
    var again = HCC.redraw;
    HCC.redraw = false;
    if (cssW === HCC.viewW && cssH === HCC.viewH && dpr === HCC.dpr) return again ? 1 : 0;
    HCC.viewW = cssW; HCC.viewH = cssH; HCC.dpr = dpr;
    HCC.later = null;  // the next frame is drawn whole
    // The box in whole device pixels, centred on whole device pixels.
    var vw = Math.max(1, Math.round(cssW * dpr)), vh = Math.max(1, Math.round(cssH * dpr));
    var scale = Math.min(vw / displayW, vh / displayH);
    var w = Math.max(1, Math.round(displayW * scale)), h = Math.max(1, Math.round(displayH * scale));
    HCC.width = w; HCC.height = h;
    HCC.rasterBudget = Math.max(16 * 1024 * 1024, HCC.budgetScreens * w * h * 4);
    HCC.leftBudget = Math.max(8 * 1024 * 1024, HCC.leftScreens * w * h * 4);
    HCC.layBands(w, h, dpr);
    c.style.width = w / dpr + 'px';
    c.style.height = h / dpr + 'px';
    // Centred on whole CSS pixels: the bands inside stay on whole device pixels.
    var left = Math.floor((cssW - w / dpr) / 2);
    c.style.left = left + 'px';
    c.style.top = Math.floor((cssH - h / dpr) / 2) + 'px';
    HCC.box = { w: displayW, h: displayH, scale: scale };
    HCC.last = null;
    HCC.sideways(cssW, cssH, left + w / dpr);
    if (HCC.rasterScale !== scale) {
      // Made again for the new density when next drawn; what is on its way is dropped.
      HCC.rasterScale = scale;
      Object.keys(HCC.pictures).forEach(function (id) { HCC.drop(HCC.pictures[id]); });
    }
    return 1;
  },

  hc_canvas_draw: function (cmds, count) {
    HCC.drawFrame(HEAPF64.slice(cmds >> 3, (cmds >> 3) + count * 9), count);
  },
};

autoAddDeps(HcCanvasLibrary, '$HCC');
mergeInto(LibraryManager.library, HcCanvasLibrary);
