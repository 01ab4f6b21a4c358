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
import gzip
import json
import os
import queue
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder beside the benchmark's own modules
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from devtools import Devtools
except ImportError:
    sys.exit('phone.py: python3-selenium is not installed (scripts/web.sh --with-browser)')
from pages import BLANK_PAGE, CANVAS_PAGE, FLOOR_JS, PAGES, PROBE, REFERENCE_JS
from slow_server import Server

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

def letterbox(width, height):
    """Where the display lies in a width x height CSS pixel viewport, fitted
    and centred as the page lays it out: [left, top, CSS px per unit]. The
    page rounds to whole pixels; a tap aims at a button's centre."""
    s = min(width / DISPLAY_W, height / DISPLAY_H)
    return [(width - DISPLAY_W * s) / 2, (height - DISPLAY_H * s) / 2, s]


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
        self.box = letterbox(PHONE['width'], PHONE['height'])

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

    def canvas_pixels(self):
        """The device pixels the page's canvases cover together: [w, h]."""
        return self.js(
            'var l = Infinity, t = Infinity, r = -Infinity, b = -Infinity, k = window.devicePixelRatio || 1;'
            'document.querySelectorAll("canvas").forEach(function (c) {'
            '  var q = c.getBoundingClientRect(); if (!q.width || !q.height) return;'
            '  l = Math.min(l, q.left); t = Math.min(t, q.top); r = Math.max(r, q.right); b = Math.max(b, q.bottom); });'
            'return r > l ? [Math.round((r - l) * k), Math.round((b - t) * k)] : null;')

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

    def renderer_pids(self):
        """This browser's renderer processes, its own user interface's left out."""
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
        pids = []
        for pid in mine:
            try:
                with open('/proc/%d/cmdline' % pid, 'rb') as f:
                    args = f.read().replace(b'\0', b' ').split()
            except OSError:
                continue
            # The headless browser's own user interface is not the page's.
            if b'--type=renderer' in args and b'--top-chrome-webui' not in args:
                pids.append(pid)
        return sorted(pids)

    def renderer_mb(self):
        """Resident memory of this browser's renderer processes, in MB."""
        total, count = 0, 0
        for pid in self.renderer_pids():
            try:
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
    time after it, its answer, the music, and the page watched until the
    music plays and at least `window_s` after the first frame."""
    server.tally.reset()
    first, heard = p.open(url)
    time.sleep(max(0.0, heard + REACTION_S - time.monotonic()))
    p.js('window.__bench.arm()')
    p.tap(*START)
    answer = p.until('the answer to the tap on Start', lambda: p.js(
        'var q = window.__bench.pending; return q && q.shown !== null ? q : null'), 90, 0.02)
    if answer.get('screen') != 'select':
        raise RuntimeError('the tap on Start led to %r, not the stage-select screen: has the title moved?'
                           % answer.get('screen'))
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
            'tap_shown_ms': answer['shown'] - answer['at'],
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


def column(tmp, server, cpu, link, plan):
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
        out['canvas'] = p.canvas_pixels()
        out['stages'] = {}
        for i, n in enumerate(plan['stages'] if not link else []):
            out['stages'][n] = stage_run(p, server.url, n, plan['stage_s'], i > 0, cpu)
    finally:
        p.quit()
    p = Phone(tempfile.mkdtemp(dir=tmp), cpu)
    try:
        size = '?w=%d&h=%d' % tuple(out['canvas']) if out['canvas'] else ''
        out['reference_ms'] = p.open(server.url + PAGES.lstrip('/') + 'reference.html' + size)[0]
        if not link:
            out['floor'] = floor_run(p, server.url + PAGES.lstrip('/') + 'floor.html' + size, plan['floor_s'])
    finally:
        p.quit()
    out['seconds'] = time.monotonic() - started
    return out


def blank_memory(tmp, server, measure=None):
    """A blank page in a browser of its own, settled: `measure(p)`, or its renderers' memory."""
    p = Phone(tempfile.mkdtemp(dir=tmp), 1)
    try:
        p.d.get(server.url + PAGES.lstrip('/') + 'blank.html')
        p.until('the blank page', lambda: p.js('return document.readyState === "complete"'), 30)
        time.sleep(3)
        return measure(p) if measure else p.renderer_mb()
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
        row('  its screen painted, %s' % v, lambda c, v=v: ms(c[v]['tap_shown_ms']))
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
    row('renderer memory, repeat visit', lambda c: '%.0f MB (+%.0f)' % (c['memory_title']['mb'], c['memory_title']['mb'] - blank))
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
    lines.append('the game\'s canvases cover %s device pixels; the floor and reference pages draw as many' % (
        ', '.join(sorted({'%d × %d' % tuple(c['canvas']) for c in cols if c.get('canvas')})) or '?'))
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
                c = column(tmp, server, cpu, link, plan)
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
