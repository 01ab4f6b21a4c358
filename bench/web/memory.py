#!/usr/bin/python3
"""Where the web build's memory goes on a phone, beside a blank page measured
in the same run: the renderer's resident memory on the title of a repeat
visit and in stage 1 (played to its clear when the desktop game is given to
find the buttons), split by the browser's own memory dumps and by the kind
of mapping, with what the page says it holds (bitmaps, sounds).

Usage: memory.py [--site DIR] [--rounds N] [--binary build/hungry-critter] [--json]
Headless Chromium at 390 x 844, DPR 3, touch, as phone.py; normal CPU.
Needs what scripts/web.sh --with-browser installs."""

import argparse
import json
import os
import queue
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from phone import REACTION_S, START, STAGE_BUTTONS, Phone, blank_memory, settle  # noqa: E402
from pages import BLANK_PAGE  # noqa: E402
from slow_server import Server  # noqa: E402

# Stage 1 cleared on a fresh install, as the browser test plays it.
STAGE1 = ['r509/n_1', 'r509/st001mc/@st001_01_124/cl_1', 'r509/st001mc/@st001_01_124/cl_2_2',
          'r509/item_mc0', 'r509/st001mc/@st001_03_125/cl_1']
START_ID = 'r509/start_cl'

# The parts of the browser's memory dump worth naming, by their path's start.
ALLOCATORS = [
    'v8', 'v8/main/heap', 'v8/main/malloc', 'v8/main/zone', 'v8/main/contexts', 'v8/main/global_handles',
    'blink_gc', 'partition_alloc/partitions/array_buffer', 'partition_alloc/partitions/buffer',
    'partition_alloc/partitions/fast_malloc', 'partition_alloc/partitions/layout', 'partition_alloc',
    'malloc', 'canvas', 'cc', 'gpu', 'skia', 'skia/sk_glyph_cache', 'skia/sk_resource_cache', 'font_caches',
    'web_cache', 'shared_memory', 'discardable', 'media', 'blink_objects', 'tracing', 'sqlite', 'mojo',
]


# Every part of the dump over 0.3 MB, not only those above (--detail).
DETAIL = False


def stage1_points(binary):
    """The centres of stage 1's buttons, from the desktop game's headless bounds."""
    script = 'tick 3\nbounds %s\ntap %s\ntick 2\n' % (START_ID, START_ID)
    script += ''.join('bounds %s\ntap %s\ntick 2\n' % (p, p) for p in STAGE1)
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([binary, '--headless', '--data-dir', data, '--seed', '1'], input=script,
                             capture_output=True, text=True, timeout=120, check=True).stdout
    lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    return [(b['x'] + b['w'] / 2, b['y'] + b['h'] / 2) for b in lines if 'w' in b][1:]


def smaps(pids):
    """Resident kB of the processes by the kind of mapping."""
    kinds = {}
    for pid in pids:
        try:
            with open('/proc/%d/smaps' % pid) as f:
                name = ''
                for line in f:
                    head = line.split(None, 5)
                    if '-' in head[0] and len(head) >= 5 and ':' in head[3]:
                        path = head[5].strip() if len(head) > 5 else ''
                        if not path:
                            name = 'anonymous'
                        elif path.startswith(('/memfd:', '/dev/shm', '/SYSV')) or '(deleted)' in path:
                            name = 'shared memory'
                        elif path.startswith('/'):
                            name = 'file: ' + os.path.basename(path).split('.so')[0]
                        else:
                            name = path
                    elif head[0] == 'Rss:':
                        kinds[name] = kinds.get(name, 0) + int(head[1])
        except OSError:
            pass
    # Files in small amounts are one row.
    out, other = {}, 0
    for k, v in kinds.items():
        if k.startswith('file: ') and v < 2048:
            other += v
        else:
            out[k] = v
    out['file: others'] = other
    return {k: round(v / 1000, 1) for k, v in sorted(out.items(), key=lambda kv: -kv[1]) if v >= 500}


def memory_dump(p, pids):
    """The browser's own memory dump of the renderer: MB per allocator."""
    events, done = [], queue.Queue()
    p.dt.listeners['Tracing.dataCollected'] = lambda params: events.extend(params.get('value') or [])
    p.dt.listeners['Tracing.tracingComplete'] = lambda params: done.put(True)
    p.dt.send('Tracing.start', {'transferMode': 'ReportEvents', 'traceConfig': {
        'recordMode': 'recordAsMuchAsPossible', 'includedCategories': ['disabled-by-default-memory-infra'],
        'excludedCategories': ['*'], 'memoryDumpConfig': {'triggers': []}}})
    try:
        ok = p.dt.send('Tracing.requestMemoryDump', {'deterministic': True, 'levelOfDetail': 'detailed'})
    finally:
        p.dt.send('Tracing.end')
        done.get(timeout=60)
    sizes = {}
    for e in events:
        dumps = (e.get('args') or {}).get('dumps') or {}
        if e.get('ph') != 'v' or 'allocators' not in dumps:
            continue
        alloc = dumps['allocators']
        if 'blink_gc' not in alloc and 'v8' not in alloc:
            continue  # not a renderer
        for name in (alloc if DETAIL else ALLOCATORS):
            attrs = (alloc.get(name) or {}).get('attrs') or {}
            size = attrs.get('size') or {}
            if 'value' in size and (name in ALLOCATORS or int(size['value'], 16) > 300000):
                sizes[name] = sizes.get(name, 0) + int(size['value'], 16)
    return {'ok': bool(ok and ok.get('success')), 'mb': {k: round(v / 1e6, 1) for k, v in sizes.items()}}


def page_state(p):
    return p.js('''
      if (!window.Module) return null;
      var s = { canvas: Module.hcCanvasState ? Module.hcCanvasState() : null,
                audio: Module.hcAudioState ? Module.hcAudioState() : null };
      if (performance.memory) s.js_heap_mb = performance.memory.usedJSHeapSize / 1e6;
      if (Module.HEAPU8) s.wasm_memory_mb = Module.HEAPU8.length / 1e6;
      return s;''')


def measure(p, label):
    pids = p.renderer_pids()
    return {'at': label, 'rss': p.renderer_mb(), 'smaps': smaps(pids), 'dump': memory_dump(p, pids),
            'page': page_state(p)}


def blank(tmp, server):
    return blank_memory(tmp, server, lambda p: measure(p, 'blank'))


def game(tmp, server, points):
    p = Phone(tempfile.mkdtemp(dir=tmp), 1)
    out = []
    try:
        # A first visit makes and keeps the sounds and puts the service worker in charge.
        p.open(server.url)
        p.until('the sounds kept', lambda: p.js(
            'var a = Module.hcAudioState && Module.hcAudioState(); return a && a.stored.length === 3'), 90)
        settle(p, server)
        # The repeat visit, as a player comes back.
        _, heard = p.open(server.url)
        time.sleep(max(0.0, heard + 3 - time.monotonic()))
        out.append(measure(p, 'title'))
        p.tap(*START)
        p.screen('select')
        time.sleep(REACTION_S)
        p.tap(*(points[0] if points else STAGE_BUTTONS[1]))
        p.screen('stage', stage=1)
        time.sleep(4)
        out.append(measure(p, 'stage 1'))
        if points:
            for x, y in points[1:]:
                before = p.debug()['frame_count']
                p.tap(x, y)
                p.until('the game runs on after a tap', lambda: p.debug()['frame_count'] >= before + 2, 20)
                time.sleep(0.6)
            p.until('stage 1 cleared', lambda: p.debug()['state']['clear_stage'] == 1, 30)
            time.sleep(3)
            out.append(measure(p, 'stage 1 cleared'))
        return out
    finally:
        p.quit()


def summary(rounds):
    """Each figure's range over the rounds, the game's above the blank page's."""
    rows = {}

    def add(key, v):
        rows.setdefault(key, []).append(v)
    for r in rounds:
        b = r['blank']
        add(('rss', 'blank'), b['rss']['mb'])
        for m in r['game']:
            add(('rss', m['at']), m['rss']['mb'])
            add(('rss above blank', m['at']), m['rss']['mb'] - b['rss']['mb'])
            for k, v in m['dump']['mb'].items():
                add(('dump ' + k, m['at']), v - b['dump']['mb'].get(k, 0))
            for k, v in m['smaps'].items():
                add(('smaps ' + k, m['at']), v - b['smaps'].get(k, 0))
            page = m['page'] or {}
            c = page.get('canvas') or {}
            for k in ('bytes', 'drawnBytes', 'aheadBytes', 'budget', 'made', 'makes', 'remakes'):
                if k in c:
                    add(('bitmaps ' + k, m['at']), c[k] / 1e6 if 'ytes' in k or k == 'budget' else c[k])
            a = page.get('audio') or {}
            if 'samples_bytes' in a:
                add(('sound samples held', m['at']), a['samples_bytes'] / 1e6)
            for k in ('js_heap_mb', 'wasm_memory_mb'):
                if k in page:
                    add((k, m['at']), page[k])
    lines = []
    ats = []
    for _, at in rows:
        if at not in ats:
            ats.append(at)
    names = []
    for name, _ in rows:
        if name not in names:
            names.append(name)
    fmt = lambda vs: '%.1f' % vs[0] if len(vs) == 1 or max(vs) - min(vs) < 0.05 else '%.1f–%.1f' % (min(vs), max(vs))
    head = ['MB (game above blank; ranges over %d rounds)' % len(rounds)] + ats
    table = [head]
    for name in names:
        cells = [fmt(rows[(name, at)]) if (name, at) in rows else '' for at in ats]
        table.append([name] + cells)
    widths = [max(len(r[i]) for r in table) for i in range(len(head))]
    for r in table:
        lines.append('  '.join(x.ljust(w) for x, w in zip(r, widths)).rstrip())
    return '\n'.join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--site', default='build-web/site')
    ap.add_argument('--rounds', type=int, default=3)
    ap.add_argument('--binary', help='the desktop game, to find stage 1\'s buttons and play it to its clear')
    ap.add_argument('--detail', action='store_true', help='every part of the memory dump over 0.3 MB')
    ap.add_argument('--json', action='store_true')
    args = ap.parse_args()
    global DETAIL
    DETAIL = args.detail
    points = stage1_points(args.binary) if args.binary else None
    started, load0 = time.monotonic(), os.getloadavg()[0]
    rounds = []
    with tempfile.TemporaryDirectory(prefix='hc-memory-') as tmp:
        pages = os.path.join(tmp, 'pages')
        os.mkdir(pages)
        with open(os.path.join(pages, 'blank.html'), 'w') as f:
            f.write(BLANK_PAGE)
        server = Server(os.path.abspath(args.site), pages)
        try:
            for i in range(args.rounds):
                print('round %d of %d' % (i + 1, args.rounds), file=sys.stderr, flush=True)
                rounds.append({'blank': blank(tmp, server), 'game': game(tmp, server, points)})
        finally:
            server.stop()
    if args.json:
        print(json.dumps(rounds, indent=1))
    else:
        print(summary(rounds))
        print('load average (1 min) %.1f at the start, %.1f at the end, on %d cores; %.0f s in all' % (
            load0, os.getloadavg()[0], os.cpu_count(), time.monotonic() - started))
    return 0


if __name__ == '__main__':
    sys.exit(main())
