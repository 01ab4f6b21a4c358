"""The pages the phone benchmark puts beside the game, and the probe it
injects into every page before the page's own scripts."""

# Watches the page from before its first script: the first frame (told on
# the console at once, as the page's thread may then be too busy to be
# asked), long tasks, the widest gap between animation frames after the
# first frame, each tap's answer (the first drawn frame after the game's
# state line changed), and the music after the first tap.
PROBE = r'''
(function () {
  if (window.top !== window) return;
  Object.defineProperty(window, 'hcFirstFrameMs', { configurable: true,
    get: function () { return this.__hcFirst; },
    set: function (v) { this.__hcFirst = v; console.log('hc-first-frame ' + v); } });
  var B = window.__bench = { long: [], gap: 0, firstTap: null, music: null, pending: null, audio: null };
  try {
    new PerformanceObserver(function (list) {
      list.getEntries().forEach(function (e) { B.long.push([e.startTime, e.duration]); });
    }).observe({ type: 'longtask' });
  } catch (e) { B.long = null; }
  function debug() {
    try { return JSON.parse(Module.UTF8ToString(Module._hc_debug_json())); } catch (e) { return null; }
  }
  B.debug = debug;
  var last = null;
  function gaps(t) {
    if (window.hcFirstFrameMs !== undefined) {
      if (last !== null && t - last > B.gap) B.gap = t - last;
      last = t;
    }
    requestAnimationFrame(gaps);
  }
  requestAnimationFrame(gaps);
  // Frames whose pixels the page changed: a frame whose pictures are still
  // being made is drawn but may keep the last one on screen.
  function painted() {
    var c = window.Module && Module.hcCanvasState ? Module.hcCanvasState() : null;
    return c ? c.whole + c.partly : null;
  }
  function check() {
    var p = B.pending;
    if (!p || p.shown !== null) return;
    if (p.answered !== null) {
      var n = painted();
      if (n === null || n > p.painted) { p.shown = performance.now(); return; }
      requestAnimationFrame(check);
      return;
    }
    var d = debug();
    if (d && JSON.stringify(d.state) !== p.before) {
      if (d.loop.draws > p.draws) {
        p.answered = performance.now(); p.screen = d.state.screen;
        if (painted() > p.painted) { p.shown = p.answered; return; }
      }
    } else if (d) {
      p.draws = d.loop.draws;
      p.painted = painted();
    }
    requestAnimationFrame(check);
  }
  function music() {
    var id = setInterval(function () {
      var a = window.Module && Module.hcAudioState ? Module.hcAudioState() : null;
      B.audio = a;
      if (a && a.state === 'running' && a.playing > 0 &&
          (a.made || []).some(function (n) { return /bgm|music/i.test(n); })) {
        B.music = performance.now();
        clearInterval(id);
      }
    }, 10);
  }
  // The state before a tap, read just before the benchmark sends it: read in
  // the tap's own handler, it would add its cost to the answer it measures.
  B.arm = function () {
    var d = debug();
    B.armed = { before: d ? JSON.stringify(d.state) : null, draws: d ? d.loop.draws : 0 };
  };
  // Caught before the game's own handler, so the state is still the one
  // before the tap.
  window.addEventListener('pointerdown', function (e) {
    if (B.firstTap === null) { B.firstTap = e.timeStamp; music(); }
    if (B.pending && B.pending.answered === null) return;
    var d = B.armed || debug(), armed = !!B.armed;
    B.armed = null;
    B.pending = armed ? { before: d.before, draws: d.draws, painted: painted(), at: e.timeStamp, answered: null, shown: null }
                      : { before: d ? JSON.stringify(d.state) : null, draws: d ? d.loop.draws : 0, painted: painted(),
                          at: e.timeStamp, answered: null, shown: null };
    // Asked for here, this check runs after the game's own animation frame.
    requestAnimationFrame(check);
  }, { capture: true, passive: true });
})();
'''

CANVAS_PAGE = '''<!doctype html>
<html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<style>html, body { margin: 0; height: 100%%; background: #2e2622; overflow: hidden; }
#game { position: fixed; display: block; }</style>
</head><body><canvas id="game"></canvas><script>
// As many device pixels as the game's canvases cover (?w=&h=), centred.
var q = new URLSearchParams(location.search), dpr = window.devicePixelRatio || 1;
var c = document.getElementById('game');
c.width = +q.get('w') || Math.round(innerWidth * dpr); c.height = +q.get('h') || Math.round(innerHeight * dpr);
c.style.width = c.width / dpr + 'px'; c.style.height = c.height / dpr + 'px';
c.style.left = Math.floor((innerWidth - c.width / dpr) / 2) + 'px';
c.style.top = Math.floor((innerHeight - c.height / dpr) / 2) + 'px';
var ctx = c.getContext('2d', { alpha: false });
%s
</script></body></html>
'''

# Each animation frame: clear, then one image the size of the canvas.
FLOOR_JS = '''
var F = window.hcFloor = { frames: 0 };
var art = document.createElement('canvas'); art.width = c.width; art.height = c.height;
var a = art.getContext('2d'), g = a.createLinearGradient(0, 0, c.width, c.height);
g.addColorStop(0, '#ffb36b'); g.addColorStop(1, '#5a3b2e');
a.fillStyle = g; a.fillRect(0, 0, c.width, c.height);
for (var i = 0; i < 40; i++) {
  a.fillStyle = 'hsl(' + (i * 37) % 360 + ', 60%, 60%)';
  a.beginPath(); a.arc((i * 97) % c.width, (i * 211) % c.height, 40 + i * 3, 0, 2 * Math.PI); a.fill();
}
createImageBitmap(art).then(function (image) {
  function frame() {
    ctx.clearRect(0, 0, c.width, c.height);
    ctx.drawImage(image, 0, 0);
    F.frames++;
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
});
'''

# What the game's first frame cannot do without: its script, wasm and data
# fetched, the wasm compiled, then one drawn frame.
REFERENCE_JS = '''
Promise.all([
  fetch('../hungry-critter.js').then(function (r) { return r.text(); }),
  fetch('../hungry-critter.wasm').then(function (r) { return r.arrayBuffer(); })
    .then(function (b) { return WebAssembly.compile(b); }),
  fetch('../hungry-critter.data').then(function (r) { return r.arrayBuffer(); }),
]).then(function () {
  requestAnimationFrame(function () {
    ctx.fillStyle = '#2e2622'; ctx.fillRect(0, 0, c.width, c.height);
    window.hcFirstFrameMs = performance.now();
  });
}, function (e) { window.hcFailed = String(e); });
'''

BLANK_PAGE = '<!doctype html><html><head><meta charset="utf-8"><title>blank</title></head><body></body></html>\n'

PAGES = '/bench-pages/'
