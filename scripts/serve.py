#!/usr/bin/python3
"""Serves the web site as a static host should: a file's precompressed copy
(NAME.br, NAME.gz, written by scripts/web.sh) to a browser that accepts it,
with Content-Encoding, the original's Content-Type and Last-Modified, and
Vary: Accept-Encoding; the file itself to any other.

Usage: serve.py DIR [PORT]   (PORT 8080 unless given; 0 picks a free one)"""

import email.utils
import functools
import http.server
import os
import sys

# Best first.
ENCODINGS = [('br', '.br'), ('gzip', '.gz')]


def accepted(header):
    """The content codings an Accept-Encoding header allows."""
    ok = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            key, _, value = p.strip().partition('=')
            if key == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            ok.add(name.strip().lower())
    return ok


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript', '.data': 'application/octet-stream'}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split('?', 1)[0].endswith('/'):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path) or path.endswith(('.br', '.gz')):
            return super().send_head()
        copies = [(name, path + ext) for name, ext in ENCODINGS if os.path.isfile(path + ext)]
        if not copies:
            return super().send_head()
        allowed = accepted(self.headers.get('Accept-Encoding'))
        coding, chosen = next(((n, p) for n, p in copies if n in allowed), (None, path))
        stamp = os.stat(path).st_mtime
        since = self.headers.get('If-Modified-Since')
        if since and not self.headers.get('If-None-Match'):
            try:
                if int(stamp) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.send_header('Vary', 'Accept-Encoding')
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        f = open(chosen, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        self.send_header('Last-Modified', self.date_time_string(stamp))
        self.end_headers()
        return f


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=root))
    print('Serving %s on http://localhost:%d/ (Ctrl-C stops)' % (root, httpd.server_address[1]), flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
