"""A small Chrome DevTools protocol client on Python's standard library: starts a headless
Chromium, talks to one page over a WebSocket, and serves a folder on 127.0.0.1 for it."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import site_server  # noqa: E402  (the server scripts/web.sh runs)


class DevToolsError(Exception):
    pass


def find_chromium():
    """Chromium from TESSAROCK_CHROMIUM, else the first of the usual names on PATH."""
    chosen = os.environ.get("TESSAROCK_CHROMIUM")
    if chosen:
        return chosen
    for name in ("chromium", "chromium-browser", "google-chrome", "chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


class Site:
    """Serves a folder on 127.0.0.1 at a free port, in a thread, until closed, with the server
    scripts/web.sh runs (gzip=False sends every file as it is). stop and start keep the port."""

    def __init__(self, folder, gzip=True):
        self.folder, self.gzip = folder, gzip
        self.server = site_server.make_server(folder, 0, gzip=gzip, quiet=True)
        self.port = self.server.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self._run()

    def _run(self):
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.server = None

    def start(self):
        self.server = site_server.make_server(self.folder, self.port, gzip=self.gzip, quiet=True)
        self._run()

    def close(self):
        if self.server is not None:
            self.stop()


class WebSocket:
    """The client side of RFC 6455, text frames only, enough for DevTools."""

    def __init__(self, url, timeout):
        assert url.startswith("ws://")
        host_port, _, path = url[5:].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = ("GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n") % (path, host_port, key)
        self.sock.sendall(request.encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DevToolsError("the DevTools socket closed during the handshake")
            response += chunk
        head, _, self.buffer = response.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise DevToolsError("no WebSocket upgrade: %r" % head[:200])

    def send(self, text):
        payload = text.encode()
        header = bytearray([0x81])
        n = len(payload)
        if n < 126:
            header.append(0x80 | n)
        elif n < 65536:
            header.append(0x80 | 126)
            header += struct.pack(">H", n)
        else:
            header.append(0x80 | 127)
            header += struct.pack(">Q", n)
        mask = os.urandom(4)
        header += mask
        self.sock.sendall(bytes(header) + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise DevToolsError("the DevTools socket closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            if b1 & 0x80:
                mask = self._read(4)
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(self._read(n)))
            else:
                data = self._read(n)
            opcode = b0 & 0x0F
            if opcode == 0x8:
                raise DevToolsError("the DevTools socket closed")
            if opcode in (0x9, 0xA):
                continue  # ping, pong
            message += data
            if b0 & 0x80:
                return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Page:
    """One page over its own DevTools WebSocket; events are kept in order for take_events."""

    def __init__(self, ws_url, timeout):
        self.timeout = timeout
        self.ws = WebSocket(ws_url, timeout)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == wanted:
                if "error" in message:
                    raise DevToolsError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def take_events(self, method):
        # Events are read only while a call waits for its answer: an empty call first reads all
        # the page has sent up to now, so a loop that only takes events still sees new ones.
        self.call("Runtime.evaluate", expression="0")
        taken = [e for e in self.events if e["method"] == method]
        self.events = [e for e in self.events if e["method"] != method]
        return taken

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise DevToolsError("%s: %s" % (expression[:80], result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_until(self, expression, timeout=30, what=None):
        # Right after Page.navigate the old document or a blank one may still answer, where the
        # elements the expression reads do not exist yet: a throw is "not yet", not a failure.
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                value = self.evaluate(expression)
            except DevToolsError as error:
                value, last_error = None, error
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError("timed out waiting for %s%s" % (
                    what or expression, " (last: %s)" % last_error if last_error else ""))
            time.sleep(0.05)


class Browser(Page):
    """A headless Chromium; the object is its first page, and new_tab opens more."""

    def __init__(self, chromium, timeout=60):
        self.profile = tempfile.mkdtemp(prefix="tessarock-chromium-")
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic", "--no-default-browser-check",
                 "--mute-audio", "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
                 "--window-size=800,1000", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium refuses to start as root with its sandbox
        self.process = subprocess.Popen([chromium] + flags, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.timeout = timeout
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise DevToolsError("Chromium did not open its DevTools port")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        pages = []
        while not pages:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=timeout) as r:
                pages = [t for t in json.load(r) if t.get("type") == "page"]
            if time.monotonic() > deadline:
                raise DevToolsError("Chromium shows no page")
        self.port = port
        Page.__init__(self, pages[0]["webSocketDebuggerUrl"], timeout)

    def new_tab(self):
        """Another page of the same browser (so the same storage and locks), on about:blank."""
        request = urllib.request.Request("http://127.0.0.1:%d/json/new?about:blank" % self.port, method="PUT")
        with urllib.request.urlopen(request, timeout=self.timeout) as r:
            target = json.load(r)
        tab = Page(target["webSocketDebuggerUrl"], self.timeout)
        tab.target_id = target["id"]
        return tab

    def close_tab(self, tab):
        tab.ws.close()
        with urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s" % (self.port, tab.target_id),
                                    timeout=self.timeout) as r:
            r.read()

    def close(self):
        if getattr(self, "ws", None):
            self.ws.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
