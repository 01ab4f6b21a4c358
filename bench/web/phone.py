#!/usr/bin/python3
"""The web build as a phone player meets it, in headless Chromium: 390 x 844
CSS pixels at 3 pixels a point, touch, a phone's user agent, the CPU at its
own speed and slowed 4x and 6x, and a slow mobile link. Prints the start,
the responsiveness, the frame costs in four stages, the time to the music,
the bytes moved and the renderer's memory, beside two pages measured in the
same run: the floor page (clear and one full-canvas image a frame) and the
reference page (the game's script, wasm and data fetched, the wasm
compiled, one draw).

Usage: phone.py [--site DIR] [--quick] [--json]
Needs chromium, chromium-driver and python3-selenium (scripts/web.sh
--with-browser installs them)."""

import argparse
import functools
import gzip
import http.server
import json
import math
import os
import queue
import shutil
import socket
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from wsproto import ConnectionType, WSConnection
    from wsproto.events import AcceptConnection, CloseConnection, Ping, Request, TextMessage
except ImportError:
    sys.exit('phone.py: python3-selenium is not installed (scripts/web.sh --with-browser)')

CHROMIUM = shutil.which('chromium')
DRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'

# The game's display, in its own units; the page fits it into the canvas and
# centres it.
DISPLAY_W, DISPLAY_H = 320, 480
# Button centres on that display (the headless game's `bounds` gives them):
# Start on the title, stage buttons on the stage-select screen.
START = (160, 354)
STAGE_BUTTONS = {1: (50, 106), 17: (106, 280), 20: (274, 280), 25: (274, 338)}
# A player who has cleared every stage: all stage buttons open. The web
# build keeps the progress in this localStorage entry (docs/web.md).
PROGRESS = ('hungry-critter/r509save', 'clear_stage=30\n')

PHONE = {'width': 390, 'height': 844, 'deviceScaleFactor': 3, 'mobile': True}
PHONE_UA = ('Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) '
            'Chrome/120.0.0.0 Mobile Safari/537.36')
PHONE_UA_META = {'brands': [{'brand': 'Chromium', 'version': '120'}], 'fullVersion': '120.0.0.0',
                 'platform': 'Android', 'platformVersion': '13', 'architecture': 'arm', 'model': 'Pixel 7',
                 'mobile': True}
LINK = {'name': '1.6 Mbps', 'bytes_per_s': 1.6e6 / 8, 'delay_s': 0.150}
# A quick player's reaction: the tap on Start comes this long after the
# title appears.
REACTION_S = 0.3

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
  function check() {
    var p = B.pending, d = debug();
    if (!p || p.answered !== null) return;
    if (d && JSON.stringify(d.state) !== p.before) {
      if (d.loop.draws > p.draws) { p.answered = performance.now(); p.screen = d.state.screen; return; }
    } else if (d) {
      p.draws = d.loop.draws;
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
  // Caught before the game's own handler, so the state is still the one
  // before the tap.
  window.addEventListener('pointerdown', function (e) {
    if (B.firstTap === null) { B.firstTap = e.timeStamp; music(); }
    if (B.pending && B.pending.answered === null) return;
    var d = debug();
    B.pending = { before: d ? JSON.stringify(d.state) : null, draws: d ? d.loop.draws : 0,
                  at: e.timeStamp, answered: null };
    // Asked for here, this check runs after the game's own animation frame.
    requestAnimationFrame(check);
  }, { capture: true, passive: true });
})();
'''

CANVAS_PAGE = '''<!doctype html>
<html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<style>html, body { margin: 0; height: 100%%; background: #2e2622; overflow: hidden; }
#game { position: fixed; left: 0; top: 0; width: 100vw; height: 100vh; height: 100dvh; display: block; }</style>
</head><body><canvas id="game"></canvas><script>
var c = document.getElementById('game'), dpr = window.devicePixelRatio || 1;
c.width = Math.round(c.clientWidth * dpr); c.height = Math.round(c.clientHeight * dpr);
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


class Link:
    """The line between browser and server: every answer waits `delay` before
    its first byte, and all answers share `bytes_per_s`."""

    def __init__(self):
        self.lock = threading.Lock()
        self.bytes_per_s = 0
        self.delay = 0.0
        self.free_at = 0.0

    def set(self, bytes_per_s, delay):
        self.bytes_per_s, self.delay, self.free_at = bytes_per_s, delay, 0.0

    def send(self, out, chunk):
        if self.bytes_per_s:
            with self.lock:
                start = max(time.monotonic(), self.free_at)
                self.free_at = start + len(chunk) / self.bytes_per_s
                until = self.free_at
            time.sleep(max(0.0, until - time.monotonic()))
        out.write(chunk)


class Tally:
    """Requests and bytes sent per file, and whether the line is quiet."""

    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        with self.lock:
            self.files = {}
            self.active = 0
            self.last = time.monotonic()

    def begin(self, path):
        with self.lock:
            f = self.files.setdefault(path, {'requests': 0, 'bytes': 0})
            f['requests'] += 1
            self.active += 1
            self.last = time.monotonic()

    def add(self, path, n):
        with self.lock:
            self.files.setdefault(path, {'requests': 0, 'bytes': 0})['bytes'] += n
            self.last = time.monotonic()

    def end(self):
        with self.lock:
            self.active -= 1
            self.last = time.monotonic()

    def quiet_for(self):
        with self.lock:
            return 0.0 if self.active else time.monotonic() - self.last

    def snapshot(self):
        with self.lock:
            return json.loads(json.dumps(self.files))


class Handler(http.server.SimpleHTTPRequestHandler):
    """Serves the site as `scripts/web.sh serve` does, plus the benchmark's own
    pages, through the link; a precompressed copy (.br, .gz) beside a file is
    sent when the browser takes it."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json'}

    def __init__(self, *args, site, pages, link, tally, **kw):
        self.site, self.pages, self.link, self.tally = site, pages, link, tally
        super().__init__(*args, directory=site, **kw)

    def log_message(self, *args):
        pass

    def translate_path(self, path):
        clean = path.split('?', 1)[0].split('#', 1)[0]
        if clean.startswith(PAGES):
            return os.path.join(self.pages, os.path.basename(clean))
        return super().translate_path(path)

    def do_GET(self):
        self.path_key = self.path.split('?', 1)[0]
        self.tally.begin(self.path_key)
        try:
            if self.link.delay:
                time.sleep(self.link.delay)
            if not self.send_precompressed():
                super().do_GET()
        except (BrokenPipeError, ConnectionResetError):
            pass
        finally:
            self.tally.end()

    def send_precompressed(self):
        path = self.translate_path(self.path)
        if not os.path.isfile(path):
            return False
        accepted = [e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')]
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if encoding in accepted and os.path.isfile(path + suffix):
                with open(path + suffix, 'rb') as f:
                    body = f.read()
                self.send_response(200)
                self.send_header('Content-Type', self.guess_type(path))
                self.send_header('Content-Encoding', encoding)
                self.send_header('Vary', 'Accept-Encoding')
                self.send_header('Content-Length', str(len(body)))
                self.send_header('Last-Modified', self.date_time_string(int(os.path.getmtime(path))))
                self.end_headers()
                self.copyfile_bytes(body)
                return True
        return False

    def copyfile_bytes(self, body):
        for i in range(0, len(body), 4096):
            self.link.send(self.wfile, body[i:i + 4096])
            self.tally.add(self.path_key, len(body[i:i + 4096]))

    def copyfile(self, source, outputfile):
        while True:
            chunk = source.read(4096)
            if not chunk:
                break
            self.link.send(outputfile, chunk)
            self.tally.add(self.path_key, len(chunk))


class Server:
    def __init__(self, site, pages):
        self.link, self.tally = Link(), Tally()
        handler = functools.partial(Handler, site=site, pages=pages, link=self.link, tally=self.tally)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.httpd.daemon_threads = True
        self.url = 'http://localhost:%d/' % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Devtools:
    """A DevTools session of its own on the page: it sends input and hears
    the console without waiting on the page's thread as the driver does."""

    def __init__(self, address):
        with urllib.request.urlopen('http://%s/json' % address, timeout=10) as r:
            target = next(t for t in json.load(r) if t['type'] == 'page')
        url = urllib.parse.urlparse(target['webSocketDebuggerUrl'])
        self.sock = socket.create_connection((url.hostname, url.port), timeout=10)
        self.sock.settimeout(None)
        self.ws = WSConnection(ConnectionType.CLIENT)
        self.lock = threading.Lock()
        self.next_id = 0
        self.answers = {}
        self.first_frames = queue.Queue()
        self.accepted = threading.Event()
        self.sock.sendall(self.ws.send(Request(host=url.netloc, target=url.path)))
        threading.Thread(target=self.read, daemon=True).start()
        if not self.accepted.wait(10):
            raise RuntimeError('no DevTools session at ' + address)
        self.send('Runtime.enable')

    def read(self):
        text = ''
        while True:
            try:
                data = self.sock.recv(1 << 16)
            except OSError:
                return
            if not data:
                return
            self.ws.receive_data(data)
            for ev in self.ws.events():
                if isinstance(ev, AcceptConnection):
                    self.accepted.set()
                elif isinstance(ev, Ping):
                    with self.lock:
                        self.sock.sendall(self.ws.send(ev.response()))
                elif isinstance(ev, CloseConnection):
                    return
                elif isinstance(ev, TextMessage):
                    text += ev.data
                    if ev.message_finished:
                        self.handle(json.loads(text))
                        text = ''

    def handle(self, msg):
        if 'id' in msg:
            self.answers.pop(msg['id']).put(msg)
        elif msg.get('method') == 'Runtime.consoleAPICalled':
            args = msg['params'].get('args') or [{}]
            value = args[0].get('value')
            if isinstance(value, str) and value.startswith('hc-first-frame '):
                self.first_frames.put((time.monotonic(), float(value.split()[1])))

    def send(self, method, params=None, wait=True):
        answer = queue.Queue()
        with self.lock:
            self.next_id += 1
            self.answers[self.next_id] = answer
            self.sock.sendall(self.ws.send(TextMessage(data=json.dumps(
                {'id': self.next_id, 'method': method, 'params': params or {}}))))
        if not wait:
            return None
        msg = answer.get(timeout=180)
        if 'error' in msg:
            raise RuntimeError('%s: %s' % (method, msg['error']))
        return msg.get('result')

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def letterbox(width, height, dpr):
    """Where the display lies on a canvas filling a width x height CSS pixel
    viewport, as the page fits and centres it: [left, top, CSS px per unit]."""
    w, h = round(width * dpr), round(height * dpr)
    s = min(w / DISPLAY_W, h / DISPLAY_H)
    k = width / w
    return [math.floor((w - DISPLAY_W * s) / 2) * k, math.floor((h - DISPLAY_H * s) / 2) * k, s * k]


class Phone:
    """One headless Chromium with a fresh profile, made a phone."""

    def __init__(self, profile, cpu_rate):
        opts = webdriver.ChromeOptions()
        opts.binary_location = CHROMIUM
        opts.page_load_strategy = 'none'  # the benchmark watches the load itself
        for arg in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update', '--disable-sync',
                    '--user-data-dir=' + profile, '--window-size=%d,%d' % (PHONE['width'], PHONE['height'])]:
            opts.add_argument(arg)
        if os.geteuid() == 0:
            opts.add_argument('--no-sandbox')
        self.d = webdriver.Chrome(service=Service(DRIVER), options=opts)
        self.d.set_script_timeout(60)
        cdp = self.cdp
        cdp('Emulation.setDeviceMetricsOverride', PHONE)
        cdp('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        cdp('Emulation.setUserAgentOverride', {'userAgent': PHONE_UA, 'platform': 'Linux armv8l',
                                                'userAgentMetadata': PHONE_UA_META})
        cdp('Emulation.setCPUThrottlingRate', {'rate': cpu_rate})
        cdp('Page.addScriptToEvaluateOnNewDocument', {'source': PROBE})
        self.dt = Devtools(self.d.capabilities['goog:chromeOptions']['debuggerAddress'])
        self.dt.send('Performance.enable')
        # Until the page has said where its canvas lies: a canvas filling the screen.
        self.box = letterbox(PHONE['width'], PHONE['height'], PHONE['deviceScaleFactor'])

    def cdp(self, cmd, args=None):
        return self.d.execute_cdp_cmd(cmd, args or {})

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def quit(self):
        self.dt.close()
        self.d.quit()

    def open(self, url, timeout=180):
        """Navigates and waits for the page's first frame; returns its time
        from the start of navigation (ms) and when it was heard here."""
        while not self.dt.first_frames.empty():
            self.dt.first_frames.get()
        self.d.get(url)
        try:
            heard, ms = self.dt.first_frames.get(timeout=timeout)
        except queue.Empty:
            raise RuntimeError('no first frame from %s in %d s (the game said: %s)'
                               % (url, timeout, json.dumps(self.debug())))
        return ms, heard

    def until(self, what, probe, timeout, every=0.05):
        end = time.monotonic() + timeout
        while True:
            got = probe()
            if got is not None and got is not False:
                return got
            if time.monotonic() > end:
                raise RuntimeError('gave up waiting for %s (the game said: %s)' % (what, json.dumps(self.debug())))
            time.sleep(every)

    def debug(self):
        try:
            return self.js('return window.__bench && window.__bench.debug ? window.__bench.debug() : null')
        except Exception as e:  # the page is gone or mid-navigation
            return {'error': str(e).splitlines()[0]}

    def now(self):
        return self.js('return performance.now()')

    def read_box(self):
        """The letterbox as the page has laid its canvas out."""
        self.box = self.js(
            'var c = document.getElementById("game"), r = c.getBoundingClientRect(),'
            ' s = Math.min(c.width / %d, c.height / %d), k = r.width / c.width;'
            'return [r.left + Math.floor((c.width - %d * s) / 2) * k,'
            ' r.top + Math.floor((c.height - %d * s) / 2) * k, s * k];' % (DISPLAY_W, DISPLAY_H, DISPLAY_W, DISPLAY_H))

    def tap(self, x, y):
        """A touch at display units (x, y), through the page's letterbox."""
        point = [{'x': self.box[0] + x * self.box[2], 'y': self.box[1] + y * self.box[2], 'id': 1}]
        self.dt.send('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point}, wait=False)
        self.dt.send('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def screen(self, want, timeout=60, stage=None):
        def probe():
            info = self.debug()
            s = info and info.get('state') or {}
            return s.get('screen') == want and (stage is None or s.get('stage_num') == stage)
        self.until('the %s screen' % (want if stage is None else 'stage %d' % stage), probe, timeout)

    def metrics(self):
        return {m['name']: m['value'] for m in self.dt.send('Performance.getMetrics')['metrics']}

    def renderer_mb(self):
        """Resident memory of this browser's renderer processes, in MB."""
        parents = {}
        for pid in filter(str.isdigit, os.listdir('/proc')):
            try:
                with open('/proc/%s/stat' % pid) as f:
                    parents[int(pid)] = int(f.read().rsplit(')', 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
        mine, grew = {self.d.service.process.pid}, True
        while grew:
            more = {p for p, pp in parents.items() if pp in mine} - mine
            grew = bool(more)
            mine |= more
        total, count = 0, 0
        for pid in mine:
            try:
                with open('/proc/%d/cmdline' % pid, 'rb') as f:
                    args = f.read().replace(b'\0', b' ').split()
                # The headless browser's own user interface is not the page's.
                if b'--type=renderer' not in args or b'--top-chrome-webui' in args:
                    continue
                with open('/proc/%d/status' % pid) as f:
                    rss = next(int(line.split()[1]) for line in f if line.startswith('VmRSS:'))
            except (OSError, StopIteration):
                continue
            total += rss
            count += 1
        return {'mb': total * 1024 / 1e6, 'processes': count}


def longest_after(entries, first_frame):
    """The longest stretch of one task after the first frame, in ms; 0 when
    no task over 50 ms (what the browser reports) reached past it."""
    worst, count = 0.0, 0
    for start, duration in entries or []:
        after = min(duration, start + duration - first_frame)
        if after > 0:
            count += 1
            worst = max(worst, after)
    return worst, count


def visit(p, server, url, window_s):
    """One visit: the first frame (the title), a tap on Start a reaction's
    time after it, its answer, the music, and the page watched until
    `window_s` after the first frame."""
    server.tally.reset()
    first, heard = p.open(url)
    time.sleep(max(0.0, heard + REACTION_S - time.monotonic()))
    p.tap(*START)
    answer = p.until('the answer to the tap on Start', lambda: p.js(
        'var q = window.__bench.pending; return q && q.answered !== null ? q : null'), 90, 0.02)
    if answer.get('screen') != 'select':
        raise RuntimeError('the tap on Start led to %r, not the stage-select screen: has the title moved?'
                           % answer.get('screen'))
    p.read_box()
    try:
        music = p.until('the music', lambda: p.js(
            'var b = window.__bench; return b.music !== null ? b.music - b.firstTap : null'), 90, 0.05)
    except RuntimeError:
        music = None
    left = first + window_s * 1000 - p.now()
    if left > 0:
        time.sleep(left / 1000)
    seen = p.js('var b = window.__bench; return {long: b.long, gap: b.gap, audio: b.audio};')
    longest, count = longest_after(seen['long'], first)
    return {'first_frame_ms': first, 'tap_at_ms': answer['at'], 'tap_answer_ms': answer['answered'] - answer['at'],
            'music_after_tap_ms': music, 'audio': seen['audio'], 'longest_task_ms': longest,
            'long_tasks': count, 'longest_frame_gap_ms': seen['gap'],
            'long_tasks_seen': seen['long'] is not None}


def settle(p, server, cap_s=150):
    """Waits until the service worker is in charge and the line has been
    quiet for two seconds (whatever the worker still fetches is counted)."""
    end = time.monotonic() + cap_s
    while time.monotonic() < end:
        active = p.d.execute_async_script(
            'var done = arguments[0]; if (!navigator.serviceWorker) { done(null); return; }'
            'navigator.serviceWorker.getRegistration().then(function (r) {'
            ' done(r ? !!(r.active && !r.installing && !r.waiting) : null); }, function () { done(null); });')
        if server.tally.quiet_for() > (2 if active else 5) and active is not False:
            return active
        time.sleep(0.25)
    return False


def window(p, seconds, frames_of):
    """The page's frame counts (read with its own clock) and its main
    thread's task and script time over `seconds`."""
    m0, (t0, f0) = p.metrics(), p.js('return [performance.now(), %s]' % frames_of)
    time.sleep(seconds)
    m1, (t1, f1) = p.metrics(), p.js('return [performance.now(), %s]' % frames_of)
    return ((t1 - t0) / 1000, m1['Timestamp'] - m0['Timestamp'], m1['TaskDuration'] - m0['TaskDuration'],
            m1['ScriptDuration'] - m0['ScriptDuration'], f0, f1)


def stage_run(p, url, n, seconds, fresh, cpu):
    """Stage n's steady drawing. A fresh start of the page (there is no way
    back to the title from a stage) runs at normal speed up to the
    stage-select screen: the slowdown is back before the stage's button."""
    if fresh:
        p.cdp('Emulation.setCPUThrottlingRate', {'rate': 1})
        _, heard = p.open(url)
        time.sleep(max(0.0, heard + REACTION_S - time.monotonic()))
        p.tap(*START)
        p.screen('select')
        p.cdp('Emulation.setCPUThrottlingRate', {'rate': cpu})
    p.tap(*STAGE_BUTTONS[n])
    p.screen('stage', stage=n)
    time.sleep(2)  # the entry's easing and the stage's pictures
    wall, busy_wall, task, script, l0, l1 = window(p, seconds, 'window.__bench.debug().loop')
    frames, draws = l1['frames'] - l0['frames'], l1['draws'] - l0['draws']
    per = max(frames, 1)
    return {'draws_per_s': draws / wall, 'frames_per_s': frames / wall,
            'main_ms_per_frame': task * 1000 / per, 'script_ms_per_frame': script * 1000 / per,
            'game_ms_per_frame': (l1['total_ms'] - l0['total_ms']) / per, 'main_busy': task / busy_wall,
            'p99_ms': l1['p99_ms'], 'memory': p.renderer_mb()}


def floor_run(p, url, seconds):
    p.d.get(url)
    p.until('the floor page', lambda: p.js('return window.hcFloor && hcFloor.frames > 30'), 60)
    wall, busy_wall, task, script, f0, f1 = window(p, seconds, 'hcFloor.frames')
    frames = max(f1 - f0, 1)
    return {'draws_per_s': (f1 - f0) / wall, 'main_ms_per_frame': task * 1000 / frames,
            'script_ms_per_frame': script * 1000 / frames, 'main_busy': task / busy_wall}


def column(tmp, server, site, cpu, link, plan):
    """Everything measured at one CPU rate (and link)."""
    started = time.monotonic()
    if link:
        server.link.set(link['bytes_per_s'], link['delay_s'])
    else:
        server.link.set(0, 0.0)
    out = {'cpu': cpu, 'link': link['name'] if link else None}
    p = Phone(tempfile.mkdtemp(dir=tmp), cpu)
    try:
        out['first'] = visit(p, server, server.url, plan['visit_s'])
        out['service_worker'] = settle(p, server)
        out['first']['files'] = server.tally.snapshot()
        p.js('localStorage.setItem(arguments[0], arguments[1])', *PROGRESS)
        out['repeat'] = visit(p, server, server.url, plan['visit_s'])
        out['repeat']['files'] = server.tally.snapshot()
        out['memory_title'] = p.renderer_mb()
        out['stages'] = {}
        for i, n in enumerate(plan['stages'] if not link else []):
            out['stages'][n] = stage_run(p, server.url, n, plan['stage_s'], i > 0, cpu)
    finally:
        p.quit()
    p = Phone(tempfile.mkdtemp(dir=tmp), cpu)
    try:
        out['reference_ms'] = p.open(server.url + PAGES.lstrip('/') + 'reference.html')[0]
        if not link:
            out['floor'] = floor_run(p, server.url + PAGES.lstrip('/') + 'floor.html', plan['floor_s'])
    finally:
        p.quit()
    out['seconds'] = time.monotonic() - started
    return out


def blank_memory(tmp, server):
    p = Phone(tempfile.mkdtemp(dir=tmp), 1)
    try:
        p.d.get(server.url + PAGES.lstrip('/') + 'blank.html')
        p.until('the blank page', lambda: p.js('return document.readyState === "complete"'), 30)
        time.sleep(3)
        return p.renderer_mb()
    finally:
        p.quit()


def site_files(site):
    sizes = {}
    for root, _, files in os.walk(site):
        for f in files:
            path = os.path.join(root, f)
            if f.endswith(('.gz', '.br')):
                continue
            with open(path, 'rb') as fh:
                blob = fh.read()
            sizes['/' + os.path.relpath(path, site)] = {'bytes': len(blob), 'gzip': len(gzip.compress(blob, 9))}
    return sizes


def moved(files, sizes):
    total = sum(f['bytes'] for f in files.values())
    requests = sum(f['requests'] for f in files.values())
    as_gzip = 0
    for path, f in files.items():
        key = '/index.html' if path == '/' else path
        s = sizes.get(key)
        # Sent as it is on disk: what gzip would have made of it; else as sent.
        as_gzip += f['requests'] * s['gzip'] if s and f['bytes'] == f['requests'] * s['bytes'] else f['bytes']
    twice = sorted(p for p, f in files.items() if f['requests'] > 1)
    return {'bytes': total, 'gzip_bytes': as_gzip, 'requests': requests, 'twice': twice}


def table(result):
    cols = result['columns']
    heads = ['%g× CPU' % c['cpu'] if not c['link'] else c['link'] + ', %d ms' % (LINK['delay_s'] * 1000)
             for c in cols]
    heads = ['normal CPU' if h == '1× CPU' else h for h in heads]
    rows = []

    def row(name, fn):
        cells = []
        for c in cols:
            try:
                v = fn(c)
            except (KeyError, TypeError, ZeroDivisionError):
                v = None
            cells.append('—' if v is None else v)
        rows.append([name] + cells)

    ms = lambda v: None if v is None else ('%.0f ms' % v if v < 10000 else '%.1f s' % (v / 1000))
    row('first frame, first visit', lambda c: ms(c['first']['first_frame_ms']))
    row('first frame, repeat visit', lambda c: ms(c['repeat']['first_frame_ms']))
    row('reference page, first frame', lambda c: ms(c['reference_ms']))
    row('  first visit / reference', lambda c: '%.1f×' % (c['first']['first_frame_ms'] / c['reference_ms']))
    row('  repeat visit / reference', lambda c: '%.1f×' % (c['repeat']['first_frame_ms'] / c['reference_ms']))
    for v in ('first', 'repeat'):
        row('longest task after 1st frame, %s' % v, lambda c, v=v: (
            ('%.0f ms (%d over 50)' % (c[v]['longest_task_ms'], c[v]['long_tasks'])) if c[v]['long_tasks']
            else 'none over 50 ms') if c[v]['long_tasks_seen'] else 'not reported')
        row('  widest frame gap, %s' % v, lambda c, v=v: ms(c[v]['longest_frame_gap_ms']))
    for v in ('first', 'repeat'):
        row('tap on Start answered, %s' % v, lambda c, v=v: '%s (at %.1f s)' % (
            ms(c[v]['tap_answer_ms']), c[v]['tap_at_ms'] / 1000))
    for v in ('first', 'repeat'):
        row('music after the first tap, %s' % v, lambda c, v=v: ms(c[v]['music_after_tap_ms']))
    for n in result['plan']['stages']:
        row('stage %d: draws/s (frames/s)' % n, lambda c, n=n: '%.1f (%.1f)' % (
            c['stages'][n]['draws_per_s'], c['stages'][n]['frames_per_s']))
        row('  main thread ms/frame, busy', lambda c, n=n: '%.1f ms, %.0f %%' % (
            c['stages'][n]['main_ms_per_frame'], 100 * c['stages'][n]['main_busy']))
        row('  / floor page', lambda c, n=n: '%.1f×' % (c['stages'][n]['main_ms_per_frame']
                                                        / c['floor']['main_ms_per_frame']))
        row('  game ms/frame (its own count)', lambda c, n=n: '%.1f ms' % c['stages'][n]['game_ms_per_frame'])
    row('floor page: draws/s', lambda c: '%.1f' % c['floor']['draws_per_s'])
    row('  main thread ms/frame, busy', lambda c: '%.1f ms, %.0f %%' % (
        c['floor']['main_ms_per_frame'], 100 * c['floor']['main_busy']))
    kb = lambda b: '%.0f KB' % (b / 1000) if b < 1e6 else '%.2f MB' % (b / 1e6)
    req = lambda n: '%d request%s' % (n, '' if n == 1 else 's')
    row('bytes moved, first visit', lambda c: '%s (%s as gzip), %s' % (
        kb(c['first']['moved']['bytes']), kb(c['first']['moved']['gzip_bytes']), req(c['first']['moved']['requests'])))
    row('  files fetched more than once', lambda c: str(len(c['first']['moved']['twice'])))
    row('bytes moved, repeat visit', lambda c: '%s, %s' % (
        kb(c['repeat']['moved']['bytes']), req(c['repeat']['moved']['requests'])))
    blank = result['blank_memory']['mb']
    row('renderer memory, title', lambda c: '%.0f MB (+%.0f)' % (c['memory_title']['mb'], c['memory_title']['mb'] - blank))
    row('renderer memory, after stages', lambda c: '%.0f MB (+%.0f)' % (
        max(s['memory']['mb'] for s in c['stages'].values()),
        max(s['memory']['mb'] for s in c['stages'].values()) - blank) if c['stages'] else None)

    widths = [max(len(str(r[i])) for r in rows + [[''] + heads]) for i in range(len(heads) + 1)]
    lines = ['  '.join(str(x).ljust(w) for x, w in zip([''] + heads, widths)).rstrip()]
    lines += ['  '.join(str(x).ljust(w) for x, w in zip(r, widths)).rstrip() for r in rows]
    twice = {}
    for c, h in zip(cols, heads):
        names = ', '.join(p.lstrip('/') or 'index.html' for p in c['first']['moved']['twice'])
        if names:
            twice.setdefault(names, []).append(h)
    for names, where in twice.items():
        lines.append('fetched more than once on a first visit (%s): %s' % (', '.join(where), names))
    site = result['site']
    lines.append('site: %s, %s (%s as gzip); blank page: %.0f MB in %d renderer process(es)' % (
        result['site_dir'], kb(site['bytes']), kb(site['gzip']), blank, result['blank_memory']['processes']))
    lines.append('load average (1 min) %.1f at the start, %.1f at the end, on %d cores; %.0f s in all (%s)' % (
        result['load'][0], result['load'][1], os.cpu_count(), result['seconds'],
        ', '.join('%.0f' % c['seconds'] for c in cols)))
    return '\n'.join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--site', default='build-web/site', help='the built site (default: build-web/site)')
    ap.add_argument('--quick', action='store_true', help='a short run: normal and 4× CPU, stages 1 and 25, 4 s each')
    ap.add_argument('--json', action='store_true', help='machine-readable output')
    args = ap.parse_args()
    if not CHROMIUM or not os.path.exists(DRIVER):
        sys.exit('phone.py: chromium and chromium-driver are not installed (scripts/web.sh --with-browser)')
    site = os.path.abspath(args.site)
    for f in ('index.html', 'hungry-critter.js', 'hungry-critter.wasm', 'hungry-critter.data'):
        if not os.path.isfile(os.path.join(site, f)):
            sys.exit('phone.py: no %s in %s (scripts/web.sh builds the site)' % (f, site))
    if args.quick:
        plan = {'cpus': [1, 4], 'link': False, 'stages': [1, 25], 'stage_s': 4, 'floor_s': 4, 'visit_s': 4}
    else:
        plan = {'cpus': [1, 4, 6], 'link': True, 'stages': [1, 17, 20, 25], 'stage_s': 20, 'floor_s': 10,
                'visit_s': 10}
    started, load0 = time.monotonic(), os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix='hc-phone-') as tmp:
        pages = os.path.join(tmp, 'pages')
        os.mkdir(pages)
        for name, text in (('floor.html', CANVAS_PAGE % FLOOR_JS), ('reference.html', CANVAS_PAGE % REFERENCE_JS),
                           ('blank.html', BLANK_PAGE)):
            with open(os.path.join(pages, name), 'w') as f:
                f.write(text)
        server = Server(site, pages)
        sizes = site_files(site)
        result = {'site_dir': site, 'plan': plan,
                  'site': {'bytes': sum(s['bytes'] for s in sizes.values()),
                           'gzip': sum(s['gzip'] for s in sizes.values())}}
        try:
            result['blank_memory'] = blank_memory(tmp, server)
            cols = []
            runs = [(cpu, None) for cpu in plan['cpus']] + ([(1, LINK)] if plan['link'] else [])
            for cpu, link in runs:
                print('measuring: %s' % (link['name'] + ' link' if link else '%g× CPU' % cpu), file=sys.stderr, flush=True)
                c = column(tmp, server, site, cpu, link, plan)
                for v in ('first', 'repeat'):
                    c[v]['moved'] = moved(c[v]['files'], sizes)
                cols.append(c)
            result['columns'] = cols
        finally:
            server.stop()
    result['load'] = [load0, os.getloadavg()[0]]
    result['seconds'] = time.monotonic() - started
    print(json.dumps(result, indent=1) if args.json else table(result))
    return 0


if __name__ == '__main__':
    sys.exit(main())
