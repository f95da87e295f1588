#!/usr/bin/env python3
"""The web edition served by tessarock-server, in headless Chromium: the page loads under the
server's Content-Security-Policy without a single violation or exception and the game draws its
first frame; the files came gzipped with their types; the world table: the page's "World" view
of an empty day, a real game of today sent under the name the game gave (edited on the page) and
found marked in today's table and in the server's answer, the same game sent again, a damaged
replay refused with the server's words, and the same page on a plain static host saying it has no
world table. Prints 'N passed, N failed' and exits non-zero on any failure.

usage: server_browser_test.py SERVER_EXECUTABLE SITE_FOLDER TODAY_REPLAY_WRITER
  (TODAY_REPLAY_WRITER: build/tests/server/server_today_replay, which plays a real game of today)"""

import base64
import json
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
    def __init__(self, executable, site, replay_writer):
        self.results = []
        self.site = site
        replay_file = os.path.join(tempfile.mkdtemp(prefix="tessarock-today-"), "today.replay")
        self.score = int(subprocess.check_output([replay_writer, replay_file]).decode().strip())
        with open(replay_file, "rb") as f:
            self.replay = f.read()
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

    # --- The world table -------------------------------------------------------------------------
    def open_page(self, url):
        self.b.call("Page.navigate", url=url)
        self.b.wait_until("typeof TessarockWorld === 'object' && window.Module && window.Module.calledRun",
                          60, "the page and its game")

    def world_status(self, expected, what):
        return self.b.wait_until(
            "(function () { const s = document.getElementById('world-status').textContent;"
            " return s.indexOf(%s) >= 0 ? s : null; })()" % json.dumps(expected), 30, what)

    def offer(self, replay, game_name):
        """What today's game does when it ends: the page is given its replay, then the view opens."""
        self.b.evaluate("TessarockWorld.offer(Uint8Array.from(atob(%s), function (c) { return c.charCodeAt(0); }),"
                        " %s); TessarockWorld.open();" % (json.dumps(base64.b64encode(replay).decode()),
                                                          json.dumps(game_name)))

    def send_as(self, name):
        self.b.evaluate("document.getElementById('world-name').value = %s;"
                        " document.getElementById('world-send-button').click();" % json.dumps(name))

    def today(self):
        with urllib.request.urlopen(self.server.url + "api/today", timeout=10) as answer:
            return json.load(answer)

    def world_view_of_an_empty_day(self):
        self.open_page(self.server.url)
        self.b.evaluate("document.getElementById('world-open').click()")
        self.world_status("is in the table yet", "the empty day's words")
        assert self.b.evaluate("document.getElementById('world-table').hidden") is True
        assert self.b.evaluate("document.getElementById('world-send').hidden") is True

    def a_sent_game_is_marked_in_todays_table(self):
        self.open_page(self.server.url)
        # As the game hands the page today's result (Host::Share), then the result box's button.
        self.b.evaluate("Module.onShare('Tessarock today', 'today.replay', Uint8Array.from(atob(%s),"
                        " function (c) { return c.charCodeAt(0); }), 'ANNA B')"
                        % json.dumps(base64.b64encode(self.replay).decode()))
        self.b.wait_until("!document.getElementById('share').hidden", 10, "today's result box")
        self.b.evaluate("document.getElementById('share-world').click()")
        self.b.wait_until("!document.getElementById('world').hidden", 10, "the world table's dialog")
        assert self.b.evaluate("document.getElementById('world-name').value") == "ANNA B"
        self.send_as("web")  # the field takes capitals, as the game's name entry does
        self.world_status("Your game is number 1", "the player's rank")
        row = self.b.evaluate("Array.from(document.querySelectorAll('#world-rows tr.you td'), function (td) {"
                              " return td.textContent; })")
        assert row[:3] == ["1", "WEB", format(self.score, ",")], row
        assert self.b.evaluate("document.getElementById('world-send').hidden") is True
        entries = self.today()["entries"]
        assert [(e["name"], e["score"]) for e in entries] == [("WEB", self.score)], entries
        assert entries[0]["level"] >= 1 and row[3] == str(entries[0]["level"]), (entries, row)

    def the_same_game_again_is_told(self):
        self.offer(self.replay, "")
        assert self.b.evaluate("document.getElementById('world-name').value") == "WEB"  # the name last sent
        self.send_as("OTHER")
        self.world_status("This game was sent before", "the second sending's words")
        assert self.b.evaluate("document.querySelectorAll('#world-rows tr.you').length") == 1
        assert len(self.today()["entries"]) == 1

    def a_refused_game_shows_the_servers_words(self):
        self.offer(self.replay[: len(self.replay) // 2], "ANNA")
        self.send_as("ANNA")
        self.world_status("cannot be read", "the server's refusal")
        assert self.b.evaluate("document.getElementById('world-status').className") == "refused"
        assert self.b.evaluate("document.getElementById('world-send').hidden") is False
        assert len(self.today()["entries"]) == 1

    def a_plain_static_host_says_it_has_no_world_table(self):
        plain = devtools.Site(self.site)
        try:
            self.open_page(plain.url)
            self.b.evaluate("document.getElementById('world-open').click()")
            self.world_status("no world table", "the static host's words")
            self.offer(self.replay, "ANNA")
            self.b.evaluate("document.getElementById('world-status').textContent = ''")
            self.send_as("ANNA")
            self.world_status("no world table", "the static host's words on sending")
            exceptions = self.b.take_events("Runtime.exceptionThrown")
            assert exceptions == [], exceptions
        finally:
            plain.close()

    def run(self):
        try:
            self.check("page_runs_under_the_policy", self.page_runs_under_the_policy)
            self.check("files_come_gzipped_with_their_types", self.files_come_gzipped_with_their_types)
            self.check("world_view_of_an_empty_day", self.world_view_of_an_empty_day)
            self.check("a_sent_game_is_marked_in_todays_table", self.a_sent_game_is_marked_in_todays_table)
            self.check("the_same_game_again_is_told", self.the_same_game_again_is_told)
            self.check("a_refused_game_shows_the_servers_words", self.a_refused_game_shows_the_servers_words)
            self.check("a_plain_static_host_says_it_has_no_world_table",
                       self.a_plain_static_host_says_it_has_no_world_table)
            violations = self.b.evaluate("window.__violations")
            assert violations == [], violations
        finally:
            self.b.close()
            self.server.close()
        passed = sum(1 for _, ok in self.results if ok)
        print("server browser: %d passed, %d failed" % (passed, len(self.results) - passed))
        return passed == len(self.results)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    sys.exit(0 if ServerBrowserTest(sys.argv[1], sys.argv[2], sys.argv[3]).run() else 1)
