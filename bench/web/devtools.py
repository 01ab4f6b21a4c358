"""A DevTools session of its own on a page, beside the driver's."""

import json
import queue
import socket
import threading
import time
import urllib.parse
import urllib.request

from wsproto import ConnectionType, WSConnection
from wsproto.events import AcceptConnection, CloseConnection, Ping, Request, TextMessage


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
        self.listeners = {}  # event method -> callback(params)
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
        elif msg.get('method') in self.listeners:
            self.listeners[msg['method']](msg.get('params') or {})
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
