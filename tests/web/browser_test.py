#!/usr/bin/python3
"""The game in headless Chromium, as a player on a desktop browser and on a
phone would meet it: the page loads and draws the title as the desktop game
does, taps clear stage 1, a reload keeps the progress, the progress's second
copy brings back a cleared localStorage, a phone-sized touch screen plays the
same, a phone whose storage refuses the save is told so and saved once it
works again, the page starts again with the server gone, and the app listing
(the manifest, its icons and screenshots) passes the browser's checks. The
sounds made on a first visit are kept for the next, a first visit downloads
each file once, and the site is served as scripts/serve.py serves it,
precompressed.

Usage: browser_test.py SITE_DIR DESKTOP_BINARY
Exit status 77 when the browser or its driver is not installed (skipped)."""

import base64
import functools
import gzip
import http.server
import importlib.util
import json
import re
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    print('skipped: python3-selenium is not installed')
    sys.exit(77)

CHROMIUM = shutil.which('chromium')
DRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'
if not CHROMIUM or not os.path.exists(DRIVER):
    print('skipped: chromium and chromium-driver are not installed')
    sys.exit(77)

SITE, BINARY = sys.argv[1], sys.argv[2]
if not os.path.isfile(os.path.join(SITE, 'index.html')):
    print('skipped: no web site in %s (scripts/web.sh builds it)' % SITE)
    sys.exit(77)

# Stage 1 cleared on a fresh install, as in the headless command interface.
STAGE1 = ['r509/start_cl', 'r509/n_1', 'r509/st001mc/@st001_01_124/cl_1',
          'r509/st001mc/@st001_01_124/cl_2_2', 'r509/item_mc0', 'r509/st001mc/@st001_03_125/cl_1']

failures = []


def check(ok, what):
    print(('ok    ' if ok else 'FAIL  ') + what, flush=True)
    if not ok:
        failures.append(what)


def project_server():
    script = importlib.util.spec_from_file_location(
        'serve', os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'serve.py'))
    module = importlib.util.module_from_spec(script)
    script.loader.exec_module(module)
    return module.Handler


SERVE = project_server()


class Server:
    """The site on a local port, served by the project's own server script;
    `sent` lists each answer as (address, status, body bytes)."""

    def __init__(self, root):
        self.sent = []
        handler = functools.partial(Counting, directory=root, sent=self.sent)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://localhost:%d/' % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Counting(SERVE):
    def __init__(self, *args, sent, **kwargs):
        self.sent_log = sent
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def log_request(self, code='-', size='-'):
        self.code = int(getattr(code, 'value', code))

    def copyfile(self, source, out):
        n = 0
        while True:
            block = source.read(65536)
            if not block:
                break
            out.write(block)
            n += len(block)
        self.body = n

    def handle_one_request(self):
        self.code, self.body = None, 0
        super().handle_one_request()
        if self.code is not None:
            self.sent_log.append((self.path, self.code, self.body))


def fetch(url, encoding):
    import urllib.request
    req = urllib.request.Request(url, headers={'Accept-Encoding': encoding} if encoding else {})
    with urllib.request.urlopen(req) as r:
        return r.headers, r.read()


def decode(coding, body):
    if coding == 'gzip':
        return gzip.decompress(body)
    if coding == 'br':
        return subprocess.run(['brotli', '-d', '-c'], input=body, capture_output=True, check=True).stdout
    return body


def check_precompressed():
    """The server picks the copy the browser accepts and labels it as the
    original; the site's copies (when scripts/web.sh wrote them) are the files."""
    brotli = shutil.which('brotli') is not None
    with tempfile.TemporaryDirectory() as root:
        original = os.urandom(3000) * 4  # compressible, and not text
        with open(os.path.join(root, 'game.wasm'), 'wb') as f:
            f.write(original)
        with open(os.path.join(root, 'game.wasm.gz'), 'wb') as f:
            f.write(gzip.compress(original))
        if brotli:
            subprocess.run(['brotli', '-k', os.path.join(root, 'game.wasm')], check=True)
        server = Server(root)
        try:
            cases = [('gzip, deflate, br', 'br' if brotli else 'gzip'), ('gzip', 'gzip'), ('br;q=0, gzip;q=0.5', 'gzip'),
                     ('', None), ('identity', None), ('gzip;q=0', None)]
            for accept, want in cases:
                headers, body = fetch(server.url + 'game.wasm', accept)
                got = headers.get('Content-Encoding')
                check(got == want and headers.get('Content-Type') == 'application/wasm'
                      and 'Accept-Encoding' in (headers.get('Vary') or '') and decode(got, body) == original,
                      'Accept-Encoding %r is answered with %s, the wasm type and Vary (got %s, %s, %s)'
                      % (accept, want or 'the file itself', got, headers.get('Content-Type'), headers.get('Vary')))
        finally:
            server.stop()
    copies = stale = 0
    for top, _, files in os.walk(SITE):
        for name in files:
            for coding, ext in (('gzip', '.gz'), ('br', '.br')):
                if name.endswith(ext) and (coding == 'gzip' or brotli):
                    copies += 1
                    with open(os.path.join(top, name), 'rb') as f, open(os.path.join(top, name[:-len(ext)]), 'rb') as o:
                        stale += decode(coding, f.read()) != o.read()
    if copies:
        check(stale == 0, 'each of the site\'s %d precompressed copies is its file (%d differ)' % (copies, stale))
    else:
        print('      no precompressed copies in the site (scripts/web.sh writes them)')


def audio(d):
    return d.execute_script('return window.Module && Module.hcAudioState ? Module.hcAudioState() : null') or {}


def wait_audio(d, what, test, seconds=30):
    return wait_until(d, what, audio, test, seconds)


def offline_files():
    """The files the service worker keeps for offline play."""
    with open(os.path.join(SITE, 'sw.js')) as f:
        return sorted(set(re.findall(r"\['\./([^']*)', '[0-9a-f]{64}'\]", f.read())) - {''})


def desktop(script):
    """Runs the desktop build headless; returns its JSON lines."""
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([BINARY, '--headless', '--data-dir', data, '--seed', '1'], input=script,
                             capture_output=True, text=True, timeout=120, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def browser(profile, width, height, dpr, touch):
    opts = webdriver.ChromeOptions()
    opts.binary_location = CHROMIUM
    for arg in ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
                '--window-size=%d,%d' % (width, height)]:
        opts.add_argument(arg)
    if os.geteuid() == 0:
        opts.add_argument('--no-sandbox')
    d = webdriver.Chrome(service=Service(DRIVER), options=opts)
    d.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                      {'width': width, 'height': height, 'deviceScaleFactor': dpr, 'mobile': touch})
    if touch:
        d.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
    return d


def debug(d):
    return d.execute_script('return window.Module && Module._hc_debug_json && Module.calledRun'
                            ' ? JSON.parse(Module.UTF8ToString(Module._hc_debug_json())) : null')


def wait_until(d, what, probe, test, seconds):
    """Asks probe(d) until test passes on its answer; a check that fails with
    the last answer when it never does."""
    end = time.time() + seconds
    while time.time() < end:
        info = probe(d)
        if info and test(info):
            return info
        time.sleep(0.05)
    check(False, what + ' (last seen: %s)' % json.dumps(probe(d)))
    return probe(d)


def wait_for(d, what, test, seconds=20):
    return wait_until(d, what, debug, test, seconds)


def tap(d, x, y, touch):
    """A tap at display units (x, y), through the page's own letterbox."""
    box = d.execute_script('var r = document.getElementById("game").getBoundingClientRect();'
                           'return [r.left, r.top, r.width / 320];')
    cx, cy = box[0] + x * box[2], box[1] + y * box[2]
    if touch:
        point = [{'x': cx, 'y': cy, 'id': 1}]
        d.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point})
        d.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
    else:
        for kind in ('mousePressed', 'mouseReleased'):
            d.execute_cdp_cmd('Input.dispatchMouseEvent',
                              {'type': kind, 'x': cx, 'y': cy, 'button': 'left', 'clickCount': 1})


def keeping(info):
    """How the page says it keeps the progress (the debug JSON's persistence)."""
    return (info or {}).get('persistence') or {}


def hide_and_show(d, seconds=1.5):
    """Another tab in front, then the game's again."""
    game = d.current_window_handle
    d.switch_to.new_window('tab')
    time.sleep(seconds)
    d.close()
    d.switch_to.window(game)


def stored(d):
    return d.execute_script('return localStorage.getItem("hungry-critter/r509save")')


def second_copy(d):
    """The progress's copy in IndexedDB, or None."""
    return d.execute_async_script('''
        var done = arguments[arguments.length - 1], req = indexedDB.open('hungry-critter');
        req.onerror = function () { done(null); };
        req.onsuccess = function () {
          var db = req.result;
          if (!db.objectStoreNames.contains('stores')) { db.close(); done(null); return; }
          var get = db.transaction('stores').objectStore('stores').get('hungry-critter/r509save');
          get.onsuccess = function () { db.close(); done(get.result ? get.result.text : null); };
          get.onerror = function () { db.close(); done(null); };
        };''')


def notice(d):
    """The store's message on screen, once it has faded in; None before."""
    return d.execute_script(
        'var e = document.getElementById("hc-notice"); if (!e) return null;'
        'var s = getComputedStyle(e), r = e.getBoundingClientRect();'
        'if (+s.opacity < 1) return null;'
        'return {text: e.innerText, kind: e.getAttribute("data-kind"), events: s.pointerEvents,'
        ' box: [r.left, r.top, r.right, r.bottom], view: [innerWidth, innerHeight]};')


def wait_notice(d, kind, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        n = notice(d)
        if n and n['kind'] == kind:
            return n
        time.sleep(0.05)
    return notice(d)


# A browser whose storage is full: every localStorage write throws, as Safari's
# and Chromium's do at the quota, until the page lets writes through again.
REFUSING_STORAGE = '''
(function () {
  var setItem = Storage.prototype.setItem;
  window.hcStorageRefused = true;
  Storage.prototype.setItem = function (k, v) {
    if (window.hcStorageRefused) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return setItem.call(this, k, v);
  };
})();'''


def check_manifest(d, server):
    """The listing the install sheet shows, checked as the browser checks it."""
    listing = d.execute_cdp_cmd('Page.getAppManifest', {})
    check(listing.get('errors') == [], 'the manifest parses without a fault (%s)' % listing.get('errors'))
    errors = d.execute_cdp_cmd('Page.getInstallabilityErrors', {}).get('installabilityErrors')
    check(errors == [], 'the browser finds the page installable (%s)' % errors)
    app = d.execute_cdp_cmd('Page.getAppId', {}).get('appId')
    check(app == server.url + 'hungry-critter', 'the app keeps its own id wherever the site lies (%s)' % app)
    m = json.loads(listing.get('data') or '{}')
    japanese = lambda t: isinstance(t, str) and any('\u3040' <= ch <= '\u30ff' for ch in t)
    english = lambda t: isinstance(t, str) and t.isascii() and len(t) > 3
    title = [o.get('text') for o in walk(desktop('tick 3\ndump r509\n')[0])]
    for what, ok in [
        ('lang and dir match the texts', m.get('lang') == 'ja' and m.get('dir') == 'ltr'),
        ('the name and description are Japanese', japanese(m.get('name')) and japanese(m.get('description'))),
        ('the English name and description for the platforms that take them',
         all(english((m.get(k + '_localized') or {}).get('en')) for k in ('name', 'short_name', 'description'))),
        ('the short name is one the title screen shows, at most 12 characters',
         m.get('short_name') in title and len(m.get('short_name', '')) <= 12),
        ('the categories name games', 'games' in (m.get('categories') or [])),
        ('the icons are there as before', sorted((i.get('sizes'), i.get('purpose', 'any')) for i in m.get('icons', []))
         == [('192x192', 'any'), ('512x512', 'any'), ('512x512', 'maskable')])]:
        check(ok, 'manifest: ' + what)
    # Every picture it names, as the browser decodes it.
    pictures = d.execute_async_script('''
        var done = arguments[arguments.length - 1], list = arguments[0], out = [];
        list.forEach(function (src, i) {
          var img = new Image();
          img.onload = function () { out[i] = [img.naturalWidth, img.naturalHeight]; if (out.filter(Boolean).length === list.length) done(out); };
          img.onerror = function () { out[i] = [0, 0]; if (out.filter(Boolean).length === list.length) done(out); };
          img.src = src;
        });''', [p['src'] for p in m.get('icons', []) + m.get('screenshots', [])])
    for p, (w, h) in zip(m.get('icons', []) + m.get('screenshots', []), pictures):
        check(p.get('sizes') == '%dx%d' % (w, h), 'manifest: %s is %dx%d as it says (%s)' % (p['src'], w, h, p.get('sizes')))
    shots = m.get('screenshots', [])
    sizes = {p.get('sizes') for p in shots}
    check(len(shots) >= 2, 'manifest: %d screenshots' % len(shots))
    # Chromium's rules for the install sheet: 320 to 3840 pixels a side, the
    # long side at most 2.3 times the short, one aspect ratio per form factor.
    check(all(p.get('form_factor') == 'narrow' and p.get('type') == 'image/png' and japanese(p.get('label'))
              for p in shots), 'manifest: the screenshots are phone-shaped PNGs with a Japanese label')
    check(len(sizes) == 1 and all(320 <= min(w, h) and max(w, h) <= 3840 and max(w, h) <= 2.3 * min(w, h)
                                  for w, h in pictures[len(m.get('icons', [])):]),
          'manifest: the screenshots fit the install sheet\'s rules (%s)' % sorted(sizes))


def walk(node):
    yield node
    for c in node.get('children', []):
        yield from walk(c)


def stage1_points():
    script = 'tick 3\n' + ''.join('bounds %s\ntap %s\ntick 2\n' % (p, p) for p in STAGE1)
    return [(b['x'] + b['w'] / 2, b['y'] + b['h'] / 2) for b in desktop(script) if 'w' in b]


def clear_stage1(d, points, touch):
    wait_for(d, 'the title shows', lambda i: i['state']['screen'] == 'title')
    for x, y in points:
        before = debug(d)['frame_count']
        tap(d, x, y, touch)
        # The game takes each tap between frames: let two frames pass.
        wait_for(d, 'the game runs on after a tap', lambda i: i['frame_count'] >= before + 2)
    return wait_for(d, 'stage 1 is cleared', lambda i: i['state']['clear_stage'] == 1
                    and (i['state']['overlay'] or {}).get('frame') == 11, seconds=20)


def compare_title(d, reference_png):
    """Mean difference per channel (0..255) and the share of pixels that
    differ by more than a quarter of the range, canvas against the desktop's
    snapshot of the same frame."""
    data = 'data:image/png;base64,' + base64.b64encode(open(reference_png, 'rb').read()).decode()
    return d.execute_async_script('''
        var done = arguments[arguments.length - 1], img = new Image();
        img.onload = function () {
          var c = Module.hcSnapshot(), w = c.width, h = c.height;
          if (w !== img.width || h !== img.height) { done({size: [w, h, img.width, img.height]}); return; }
          var t = document.createElement('canvas'); t.width = w; t.height = h;
          var tc = t.getContext('2d'); tc.drawImage(img, 0, 0);
          var a = tc.getImageData(0, 0, w, h).data;
          tc.drawImage(c, 0, 0);
          var b = tc.getImageData(0, 0, w, h).data, sum = 0, far = 0;
          for (var i = 0; i < a.length; i += 4) {
            var m = 0;
            for (var k = 0; k < 3; k++) { var dd = Math.abs(a[i + k] - b[i + k]); sum += dd; if (dd > m) m = dd; }
            if (m > 64) far++;
          }
          done({mean: sum / (w * h * 3), far: far / (w * h)});
        };
        img.src = arguments[0];''', data)


def compare_screen(d):
    """The game's box on screen, as the browser composed its bands, against
    the pixels the bands hold: the largest difference of any channel, and
    the rows that differ at all."""
    # The whole screen, in device pixels: the box lies on whole ones.
    r = d.execute_script('var r = document.getElementById("game").getBoundingClientRect(), k = devicePixelRatio;'
                         'return [Math.round(r.left * k), Math.round(r.top * k)];')
    shot = d.execute_cdp_cmd('Page.captureScreenshot', {'format': 'png'})['data']
    return d.execute_async_script('''
        var done = arguments[arguments.length - 1], at = arguments[1], img = new Image();
        img.onload = function () {
          var c = Module.hcSnapshot(), w = c.width, h = c.height;
          var t = document.createElement('canvas'); t.width = w; t.height = h;
          var tc = t.getContext('2d'); tc.drawImage(img, -at[0], -at[1]);
          var a = tc.getImageData(0, 0, w, h).data;
          tc.drawImage(c, 0, 0);
          var b = tc.getImageData(0, 0, w, h).data, worst = 0, rows = {};
          for (var i = 0; i < a.length; i += 4)
            for (var k = 0; k < 3; k++) {
              var dd = Math.abs(a[i + k] - b[i + k]);
              if (dd > worst) worst = dd;
              if (dd > 8) rows[Math.floor(i / 4 / w)] = true;
            }
          done({worst: worst, rows: Object.keys(rows).slice(0, 12)});
        };
        img.src = 'data:image/png;base64,' + arguments[0];''', shot, r)


def site_size():
    """What a player downloads: the site without the install sheet's screenshots."""
    raw = packed = 0
    for root, _, files in os.walk(SITE):
        if os.path.relpath(root, SITE).split(os.sep)[0] == 'screenshots':
            continue
        for f in files:
            if f.endswith(('.gz', '.br')):
                continue
            with open(os.path.join(root, f), 'rb') as src:
                blob = src.read()
            raw += len(blob)
            packed += len(gzip.compress(blob, 9))
    return raw, packed


def main():
    moved = 0
    check_precompressed()
    points = stage1_points()
    check(len(points) == len(STAGE1), 'the desktop build gives the buttons of stage 1')
    with tempfile.TemporaryDirectory() as tmp:
        reference = os.path.join(tmp, 'title.png')
        desktop('tick 3\nsnapshot %s\n' % reference)
        server = Server(SITE)

        # A desktop browser at the desktop window's size: 640 x 960 pixels.
        d = browser(os.path.join(tmp, 'desk'), 640, 960, 1, False)
        try:
            d.get(server.url + '?hold=3')
            info = wait_for(d, 'the page draws its first frame', lambda i: i['frame_count'] == 3)
            first = d.execute_script('return window.hcFirstFrameMs')
            time.sleep(0.3)
            diff = compare_title(d, reference)
            print('      title against the desktop snapshot: %s' % json.dumps(diff))
            check('mean' in diff and diff['mean'] < 4 and diff['far'] < 0.01,
                  'the title frame matches the desktop snapshot')
            made = wait_audio(d, 'the sounds made are kept', lambda a: len(a['stored']) == 3)
            check(made['synthesised'] == ['Bgm01', 'ItemGet', 'SeClick'] and made['kept'] == [],
                  'a first visit synthesises the sounds (%s)' % json.dumps(made))
            ended = wait_audio(d, 'the synthesiser ends', lambda a: a.get('worker') is False, 10)
            check(ended.get('worker') is False, 'the synthesiser\'s worker ends once the sounds are kept')
            # Only what changed is drawn each frame: the frame built up that way
            # is the frame drawn whole.
            d.get(server.url + '?hold=150')
            wait_for(d, 'the title plays on to frame 150', lambda i: i['frame_count'] == 150)
            time.sleep(0.3)
            grab = 'return Module.hcSnapshot().toDataURL("image/png");'
            built = d.execute_script(grab)
            drawn = d.execute_script('return Module.hcCanvasState()')
            d.execute_script('Module.hcRedrawAll()')
            time.sleep(0.3)
            whole = d.execute_script(grab)
            check(0 < drawn['madeForFirst'] < drawn['pictures'] / 4,
                  'the first frame waits only on the title\'s own pictures (%d of %d)'
                  % (drawn['madeForFirst'], drawn['pictures']))
            check(drawn['partly'] > 10 and built == whole,
                  'the frame drawn in parts is the frame drawn whole (%s)' % json.dumps(drawn))

            d.get(server.url)
            wait_for(d, 'the game starts', lambda i: i['frame_count'] > 30)
            again = wait_audio(d, 'the next visit has its sounds', lambda a: len(a['made']) == 3)
            check(again['kept'] == ['Bgm01', 'ItemGet', 'SeClick'] and again['synthesised'] == []
                  and not again['synthesiser'], 'the next visit uses the kept sounds, without the synthesiser (%s)'
                  % json.dumps(again))
            clock = 'return [JSON.parse(Module.UTF8ToString(Module._hc_debug_json())).frame_count, performance.now()];'
            f0, t0 = d.execute_script(clock)
            time.sleep(3)
            f1, t1 = d.execute_script(clock)
            rate = (f1 - f0) / ((t1 - t0) / 1000)
            check(abs(rate - 30) < 1.5, 'the game runs 30 frames a second of real time (%.2f)' % rate)

            check_manifest(d, server)
            before = debug(d)['audio']
            check(keeping(debug(d)).get('asked') is False, 'persistent storage is not asked for at boot')
            info = clear_stage1(d, points, False)
            state = info['state']
            check(state['clear_stage'] == 1 and state['screen'] == 'stage', 'mouse taps clear stage 1')
            print('      sound before the first tap: %s, after the taps: %s' % (json.dumps(before), json.dumps(info['audio'])))
            check(before['state'] != 'running', 'sound waits for the first tap')
            audio = wait_for(d, 'the three sounds are made', lambda i: len(i['audio']['made']) == 3)['audio']
            check(audio['state'] == 'running' and audio['playing'] >= 1, 'after the taps the music plays')
            loop = debug(d)['loop']
            print('      frame loop on stage 1: %s' % json.dumps(loop))
            # Another tab in front hides the game: it falls silent and stops.
            shown = debug(d)
            hide_and_show(d)
            hidden_frames = debug(d)['frame_count'] - shown['frame_count']
            back = wait_for(d, 'the game runs again once shown', lambda i: i['frame_count'] > shown['frame_count'] + 30)
            check(back['loop']['deactivations'] == shown['loop']['deactivations'] + 1
                  and back['loop']['activations'] == shown['loop']['activations'] + 1,
                  'hiding and showing the page deactivate and activate the game once each')
            check(hidden_frames < 15, 'no game frames while hidden (%d in the 1.5 s away)' % hidden_frames)
            check(back['state']['volume'] == 1, 'shown again, the sound is back')
            check(stored(d) == 'clear_stage=1\n', 'the progress is in the store (%r)' % stored(d))
            kept = keeping(wait_for(d, 'the browser answers the ask for persistent storage',
                                    lambda i: keeping(i).get('granted') is not None, seconds=5))
            print('      persistence after the first clear: %s' % json.dumps(kept))
            check(kept.get('asked') and kept.get('granted') is False, 'the first clear asks for persistent storage'
                  ' (this browser, never installed or bookmarked, says no)')
            check(second_copy(d) == 'clear_stage=1\n', 'the progress has its second copy (%r)' % second_copy(d))
            d.refresh()
            info = wait_for(d, 'the reloaded page shows the title', lambda i: i['state']['screen'] == 'title')
            check(info['state']['clear_stage'] == 1, 'a reload keeps the progress')
            check(keeping(info).get('restored') is False, 'with both copies whole nothing is put back')
            # The player (or the browser) clears localStorage alone.
            d.execute_script('localStorage.clear()')
            d.refresh()
            info = wait_for(d, 'the page starts without localStorage', lambda i: i['state']['screen'] == 'title')
            check(info['state']['clear_stage'] == 1 and keeping(info).get('restored'),
                  'the second copy keeps the progress when localStorage is cleared')
            check(stored(d) == 'clear_stage=1\n', 'and puts it back into localStorage (%r)' % stored(d))
            time.sleep(3)
            loop = debug(d)['loop']
            print('      frame loop on the title: %s' % json.dumps(loop))
            frame_ms = loop['median_ms']
        finally:
            d.quit()

        # A phone held sideways: the game at its best fit, a word to turn it back.
        d = browser(os.path.join(tmp, 'side'), 844, 390, 3, True)
        try:
            d.get(server.url)
            wait_for(d, 'the sideways page starts', lambda i: i['state']['screen'] == 'title')
            side = d.execute_script(
                'var r = document.getElementById("game").getBoundingClientRect(), t = document.getElementById("turn");'
                'return [r.width, r.height, r.left, !t.hidden && t.getBoundingClientRect().left >= r.right,'
                ' document.getElementById("turn-text").textContent];')
            check(side[:3] == [260, 390, 292] and side[3] and side[4],
                  'sideways, the game fits the height and the bar beside it says to turn the phone (%s)' % side)
        finally:
            d.quit()

        # A phone: 390 x 844 points at 3 pixels a point, touch only.
        d = browser(os.path.join(tmp, 'phone'), 390, 844, 3, True)
        try:
            del server.sent[:]
            d.get(server.url + '?hold=150')
            wait_for(d, 'the phone title plays on to frame 150', lambda i: i['frame_count'] == 150)
            time.sleep(0.3)
            seams = compare_screen(d)
            check(seams.get('rows') == [], 'the bands meet on screen without a seam (%s)' % json.dumps(seams))
            d.get(server.url)
            wait_for(d, 'the phone page starts', lambda i: i['state']['screen'] == 'title')
            size = d.execute_script('var c = Module.hcCanvasState(), r = document.getElementById("game").getBoundingClientRect();'
                                    'return [c.width, c.height, r.left, r.top, r.width, r.height, c.bands];')
            check(size[:6] == [1170, 1755, 0, 129, 390, 585] and size[6] > 1,
                  'the canvas is the game\'s box at the phone\'s own pixels, centred (%s)' % size)
            state = clear_stage1(d, points, True)['state']
            check(state['clear_stage'] == 1, 'touches clear stage 1 on the phone')
            held = d.execute_script('return Module.hcCanvasState()')
            check(0 < held['bytes'] <= held['budget'],
                  'the pictures kept stay within their budget at the phone\'s density (%s)' % json.dumps(held))
            check(debug(d)['audio']['state'] == 'running', 'a touch unlocks the sound')
            ready = d.execute_async_script(
                'var done = arguments[0]; navigator.serviceWorker.ready.then(function () { done(true); });')
            check(ready, 'the service worker is ready')
            # A first visit: the page's downloads are what the offline copy is made of.
            bodies = {}
            for path, code, size in server.sent:
                if code == 200:
                    bodies.setdefault(path, []).append(size)
            twice = {p: n for p, n in bodies.items() if len(n) > 1}
            check(not twice, 'a first visit downloads each file once (more than once: %s)' % twice)
            missing = [f for f in offline_files() if '/' + f not in bodies and not (f == 'index.html' and '/' in bodies)]
            check(not missing, 'every file kept for offline play was downloaded (not: %s)' % missing)
            moved = sum(sum(n) for n in bodies.values())
            # Gone offline: the server stops and the page is opened again.
            server.stop()
            d.refresh()
            info = wait_for(d, 'the page starts offline', lambda i: i['state']['screen'] == 'title')
            check(info['state']['clear_stage'] == 1, 'offline, the progress is still there')
            offline = wait_audio(d, 'offline, the sounds are there', lambda a: len(a['made']) == 3)
            check(offline['kept'] == ['Bgm01', 'ItemGet', 'SeClick'], 'offline, the kept sounds play (%s)' % json.dumps(offline))
        finally:
            d.quit()

        # A phone whose storage refuses the save: the player is told, the
        # progress stays, and it is saved once the storage takes it again.
        d = browser(os.path.join(tmp, 'full'), 390, 844, 3, True)
        try:
            d.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': REFUSING_STORAGE})
            # This time the browser agrees to keep the site's storage.
            d.execute_cdp_cmd('Browser.grantPermissions', {'permissions': ['durableStorage']})
            server = Server(SITE)
            d.get(server.url)
            info = clear_stage1(d, points, True)
            said = wait_notice(d, 'refused')
            print('      on screen: %s' % json.dumps(said, ensure_ascii=False))
            check(said and 'ほぞんできませんでした' in said['text'], 'a refused save is said on screen')
            check(said and said['events'] == 'none' and 0 <= said['box'][0] and said['box'][2] <= said['view'][0]
                  and said['box'][3] <= said['view'][1], 'the message lies on screen and lets taps through')
            kept = debug(d)
            check(kept['state']['clear_stage'] == 1 and keeping(kept).get('unsaved') and stored(d) is None,
                  'the refused progress is kept in memory')
            asked = keeping(wait_for(d, 'the browser answers the ask for persistent storage',
                                     lambda i: keeping(i).get('granted') is not None, seconds=5))
            check(asked.get('granted') is True, 'a browser that grants persistent storage is recorded so')
            d.execute_script('window.hcStorageRefused = false')
            hide_and_show(d, 0.5)
            check(stored(d) == 'clear_stage=1\n' and keeping(debug(d)).get('unsaved') is False,
                  'hidden once the storage works, the page saves it (%r)' % stored(d))
            said = wait_notice(d, 'saved')
            check(said and said['text'] == 'きろくを ほぞんしました', 'and says it is saved (%s)' % (said and said['text']))
            server.stop()
        finally:
            d.quit()

    raw, packed = site_size()
    print('      figures: download %.0f KiB (%.0f KiB gzip), a first visit moved %.0f KiB, first frame %.0f ms'
          ' after navigation, %.2f ms per animation frame (median, title)'
          % (raw / 1024, packed / 1024, moved / 1024, first or -1, frame_ms))
    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
