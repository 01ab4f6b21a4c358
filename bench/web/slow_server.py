"""The site served as a static host would serve it, through a line that
can be slowed, counting what it sends per file."""

import functools
import http.server
import json
import os
import threading
import time

from pages import PAGES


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
