#!/usr/bin/env python3
"""The web edition served by tessarock-server, in headless Chromium: the page loads under the
server's Content-Security-Policy without a single violation or exception and the game draws its
first frame; the files came gzipped with their types. Prints 'N passed, N failed' and exits
non-zero on any failure.

usage: server_browser_test.py SERVER_EXECUTABLE SITE_FOLDER"""

import os
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import devtools  # noqa: E402

# Every violation of the policy is kept where the test can read it.
VIOLATION_HOOK = """
window.__violations = [];
document.addEventListener('securitypolicyviolation', function (e) {
  window.__violations.push(e.violatedDirective + ' ' + e.blockedURI);
});
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    def __init__(self, executable, site):
        self.data = tempfile.mkdtemp(prefix="tessarock-server-test-")
        self.port = free_port()
        self.log = open(os.path.join(self.data, "server.log"), "w+")
        self.process = subprocess.Popen(
            [executable, "--listen", "127.0.0.1:%d" % self.port, "--site", site,
             "--database", os.path.join(self.data, "world.sqlite"), "--threads", "2"],
            stdout=self.log, stderr=self.log)
        self.url = "http://127.0.0.1:%d/" % self.port
        deadline = time.monotonic() + 30
        while True:
            try:
                urllib.request.urlopen(self.url + "api/today", timeout=2).read()
                return
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.log.seek(0)
                    raise SystemExit("tessarock-server did not start:\n" + self.log.read())
                time.sleep(0.1)

    def close(self):
        self.process.terminate()
        self.process.wait(10)


class ServerBrowserTest:
    def __init__(self, executable, site):
        self.results = []
        self.server = Server(executable, site)
        chromium = devtools.find_chromium()
        if chromium is None:
            raise SystemExit("no Chromium on PATH (install Debian's chromium, or set TESSAROCK_CHROMIUM)")
        self.b = devtools.Browser(chromium)
        self.b.call("Runtime.enable")
        self.b.call("Page.enable")
        self.b.call("Page.addScriptToEvaluateOnNewDocument", source=VIOLATION_HOOK)

    def check(self, name, test):
        try:
            test()
            self.results.append((name, True))
            print("PASS", name)
        except Exception:  # a failed check is reported and the next one runs
            self.results.append((name, False))
            print("FAIL", name)
            traceback.print_exc()

    def page_runs_under_the_policy(self):
        self.b.take_events("Runtime.exceptionThrown")
        self.b.call("Page.navigate", url=self.server.url)
        self.b.wait_until("window.Module && window.Module.calledRun && document.getElementById('canvas').width > 1",
                          60, "the game's first frame")
        time.sleep(1)  # what the game does just after its start is under the policy too
        violations = self.b.evaluate("window.__violations")
        assert violations == [], violations
        exceptions = self.b.take_events("Runtime.exceptionThrown")
        assert exceptions == [], exceptions
        message = self.b.evaluate("document.getElementById('message').textContent")
        assert message == "", message

    def files_come_gzipped_with_their_types(self):
        for name, kind in (("", "text/html"), ("tessarock.js", "text/javascript"), ("tessarock.wasm", "application/wasm")):
            request = urllib.request.Request(self.server.url + name, headers={"Accept-Encoding": "gzip"})
            with urllib.request.urlopen(request, timeout=10) as answer:
                assert answer.headers["Content-Type"].startswith(kind), (name, answer.headers["Content-Type"])
                assert answer.headers["Content-Encoding"] == "gzip", name
                assert "Content-Security-Policy" in answer.headers, name

    def run(self):
        try:
            self.check("page_runs_under_the_policy", self.page_runs_under_the_policy)
            self.check("files_come_gzipped_with_their_types", self.files_come_gzipped_with_their_types)
        finally:
            self.b.close()
            self.server.close()
        passed = sum(1 for _, ok in self.results if ok)
        print("server browser: %d passed, %d failed" % (passed, len(self.results) - passed))
        return passed == len(self.results)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sys.exit(0 if ServerBrowserTest(sys.argv[1], sys.argv[2]).run() else 1)
