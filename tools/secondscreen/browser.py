#!/usr/bin/env python3
"""tools/secondscreen/browser.py: the second screen's page in headless Chromium, driven through the
DevTools protocol over its WebSocket (a few lines of the standard library, nothing to install), so a
test or a script can read the rendered page while its event stream stays open.

  browser.py URL eval EXPR [--wait-for EXPR] [--timeout S]   prints EXPR's value as JSON
  browser.py URL shot FILE WIDTHxHEIGHT [--wait-for EXPR]     a PNG of the page at that size
  browser.py URL watch EXPR SECONDS                           prints EXPR's value once a second
  browser.py URL history FILE [--wait-for EXPR]               opens URL, then closes Chromium as a
                                                              player would and copies its History
                                                              database (SQLite) to FILE

Chromium runs with a fresh profile in a temporary folder, no sandbox (tests run as root), no GPU
and nothing of its own on the network.
"""

import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--no-default-browser-check",
    "--disable-extensions", "--hide-scrollbars", "--mute-audio", "--remote-debugging-port=0",
]


class WebSocket:
    def __init__(self, url):
        m = re.match(r"ws://([^/:]+):(\d+)(/.*)", url)
        self.sock = socket.create_connection((m.group(1), int(m.group(2))), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((
            "GET %s HTTP/1.1\r\nHost: %s:%s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (m.group(3), m.group(1), m.group(2), key)
        ).encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            head += chunk
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("DevTools refused the WebSocket: %r" % head)

    def _exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            data += chunk
        return data

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        head = bytes([0x81])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._exact(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._exact(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._exact(8))[0]
            data = self._exact(n)
            if b0 & 0x0F == 0x8:
                raise RuntimeError("DevTools closed the WebSocket")
            message += data
            if b0 & 0x80:
                return message.decode()


class Page:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="orbitra-chromium.")
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            raise RuntimeError("chromium is missing (scripts/setup-deps installs it)")
        self.proc = subprocess.Popen([exe, *CHROMIUM_FLAGS, "--user-data-dir=" + self.profile, "about:blank"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = None
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.proc.stderr.readline()
            if not line:
                break
            m = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", line)
            if m:
                port = m.group(1)
                break
        if not port:
            self.close()
            raise RuntimeError("chromium did not start its DevTools server")
        # The rest of its chatter is not read: drained, so a full pipe never stops it.
        subprocess.Popen(["cat"], stdin=self.proc.stderr, stdout=subprocess.DEVNULL)
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port, timeout=30))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = WebSocket(page["webSocketDebuggerUrl"])
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.ws.receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def size(self, width, height):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=width < 600)

    def open(self, url):
        self.call("Page.enable")
        self.call("Page.navigate", url=url)

    def eval(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            return None
        return result["result"].get("value")

    def wait_for(self, expression, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.eval(expression):
                return True
            time.sleep(0.1)
        return False

    def shot(self, path):
        data = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=False)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def quit(self, keep_history=None):
        """Ends Chromium the way a player closes it, so it writes out its history (it keeps the
        newest visits in memory for a few seconds); keep_history: where to copy the profile's
        History database (SQLite) before the profile goes."""
        try:
            self.call("Browser.close")
        except RuntimeError:
            pass  # the connection ends as Chromium does
        try:
            self.proc.wait(30)
        except subprocess.TimeoutExpired:
            pass
        if keep_history:
            shutil.copyfile(os.path.join(self.profile, "Default", "History"), keep_history)
        self.close()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    url, command, rest = argv[0], argv[1], argv[2:]
    wait_expr, timeout = None, 20.0
    if "--wait-for" in rest:
        i = rest.index("--wait-for")
        wait_expr = rest[i + 1]
        del rest[i:i + 2]
    if "--timeout" in rest:
        i = rest.index("--timeout")
        timeout = float(rest[i + 1])
        del rest[i:i + 2]
    page = Page()
    try:
        if command == "shot":
            width, height = (int(v) for v in rest[1].split("x"))
            page.size(width, height)
        page.open(url)
        if wait_expr and not page.wait_for(wait_expr, timeout):
            print("browser.py: the page never showed %s" % wait_expr, file=sys.stderr)
            return 1
        if command == "eval":
            print(json.dumps(page.eval(rest[0])))
        elif command == "shot":
            time.sleep(0.3)
            page.shot(rest[0])
        elif command == "history":
            page.quit(keep_history=rest[0])
        elif command == "watch":
            for _ in range(int(rest[1])):
                print(json.dumps(page.eval(rest[0])), flush=True)
                time.sleep(1)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    finally:
        page.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
