#!/usr/bin/env python3
"""A small HTTPS server for the game's network tests.

Serves files from ROOT on 127.0.0.1 at a free port and prints the port as its
first line of output. A few paths misbehave on purpose:

  /status/NNN              answers status NNN with a short body
  /hang                    takes the connection and never answers
  /big?bytes=N&mode=M      N bytes (default 1 MiB) with no Content-Length,
                           M = close (ends by closing, default) or chunked
  /slowdrip?bytes=N&interval=S
                           declares N bytes (default 100), sends one every S
                           seconds (default 0.2)
  /delay?seconds=S         answers 200 "delayed" after S seconds (default 1)
  /redirect?to=URL         302 to URL (a path or a full address)
  /headers                 the request's headers, as the body

Each of these may go on with any further path (/status/503/pelk/adselect.txt,
/hang/pelk/adselect.txt), so a test can point a whole base address at one.

Uses the standard library only (http.server and ssl).
"""

import argparse
import http.server
import os
import ssl
import sys
import threading
import time
from urllib.parse import parse_qs, urlsplit


def make_handler(context, quiet):
    class Handler(http.server.SimpleHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            # Handshake here, on the connection's own thread: a client that
            # stalls or rejects our certificate must not hold up the others.
            self.request = context.wrap_socket(self.request, server_side=True)
            super().setup()

        def finish(self):
            super().finish()
            self.request.close()  # ends a close-delimited body now, not at GC

        def log_message(self, format, *args):
            if not quiet:
                super().log_message(format, *args)

        def do_GET(self):
            url = urlsplit(self.path)
            query = {k: v[-1] for k, v in parse_qs(url.query).items()}
            path = url.path
            first = "/" + path.split("/")[1]
            if first == "/status":
                return self.status(int(path.split("/")[2]))
            special = {
                "/hang": self.hang,
                "/big": self.big,
                "/slowdrip": self.slowdrip,
                "/delay": self.delay,
                "/redirect": self.redirect,
                "/headers": self.headers_back,
            }.get(first)
            if special:
                return special(query)
            return super().do_GET()

        def status(self, code):
            body = f"status {code}\n".encode()
            self.send_response(code)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if code >= 200 and code not in (204, 304):
                self.wfile.write(body)

        def hang(self, query):
            threading.Event().wait()

        def big(self, query):
            size = int(query.get("bytes", 1 << 20))
            chunked = query.get("mode", "close") == "chunked"
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            block = b"x" * 4096
            sent = 0
            try:
                while sent < size:
                    part = block[: min(len(block), size - sent)]
                    if chunked:
                        self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                    else:
                        self.wfile.write(part)
                    sent += len(part)
                if chunked:
                    self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass  # the client gave up, as it should past its limit

        def slowdrip(self, query):
            size = int(query.get("bytes", 100))
            interval = float(query.get("interval", 0.2))
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            try:
                for _ in range(size):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(interval)
            except OSError:
                pass

        def delay(self, query):
            time.sleep(float(query.get("seconds", 1)))
            body = b"delayed"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def redirect(self, query):
            self.send_response(302)
            self.send_header("Location", query.get("to", "/"))
            self.send_header("Content-Length", "0")
            self.end_headers()

        def headers_back(self, query):
            body = str(self.headers).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Failed handshakes and dropped clients are what the tests provoke.
        if not isinstance(sys.exc_info()[1], OSError):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", help="folder to serve")
    parser.add_argument("--cert", required=True, help="PEM certificate")
    parser.add_argument("--key", required=True, help="PEM private key")
    parser.add_argument("--port", type=int, default=0, help="port (default: any free one)")
    parser.add_argument("--verbose", action="store_true", help="log each request to stderr")
    parser.add_argument("--exit-on-stdin-eof", action="store_true",
                        help="stop when stdin closes (so a crashed test leaves no server behind)")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    root = os.path.abspath(args.root)

    handler = make_handler(context, quiet=not args.verbose)
    server = Server(("127.0.0.1", args.port),
                    lambda *a, **kw: handler(*a, directory=root, **kw))

    if args.exit_on_stdin_eof:
        def watch():
            sys.stdin.buffer.read()
            os._exit(0)
        threading.Thread(target=watch, daemon=True).start()

    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
