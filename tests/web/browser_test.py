#!/usr/bin/env python3
"""The game in headless Chromium, driven over the DevTools protocol: the site loads without an
exception, the intro ends on a tap, the main menu is pixel for pixel the native headless one,
the music switch survives a reload, a game scores, a suspended game continues on the same grid
after a reload, a hidden tab suspends and saves it at once (shown again, CONTINUE is offered), a
Smartphone plays with keys only, a high-score name past ASCII reads back whole, a second tab of the
site waits for the first to close and then starts, a replay the native build wrote plays back on the
page to its recorded field, today's game ends with its result to copy and its replay to download
(which dropped on the page plays back too), and a browser without WebAssembly or storage gets a
message; then the phone group (phone_test.py). Prints 'N passed, N failed' and exits non-zero on
any failure.

usage: browser_test.py SITE_FOLDER NATIVE_SCREENS_FOLDER"""

import base64
import itertools
import json
import os
import shutil
import struct
import sys
import time
import traceback
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

# Colour levels the browser's picture may differ from the native one by (565 to 888 rounding).
TOLERANCE = 2


def read_png(path):
    """(width, height, RGBA bytes) of an 8-bit RGB or RGBA PNG, as our encoder writes them."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (path, depth, colour)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        previous = line
        if channels == 4:
            out += line
        else:
            for x in range(width):
                out += line[x * 3:x * 3 + 3] + b"\xff"
    return width, height, bytes(out)


def write_png(path, frame):
    """Writes a frame (w, h, rgba) as a PNG, to look at what a failed check saw."""
    w, h, pixels = frame
    raw = b"".join(b"\x00" + pixels[y * w * 4:(y + 1) * w * 4] for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def largest_difference(a, b, region=None):
    """The largest colour difference of two frames (w, h, rgba), over region (x0, y0, x1, y1)."""
    (w, h, pa), (w2, h2, pb) = a, b
    assert (w, h) == (w2, h2), ((w, h), (w2, h2))
    x0, y0, x1, y1 = region or (0, 0, w, h)
    worst = 0
    for y in range(y0, y1):
        row = y * w * 4
        for x in range(x0, x1):
            i = row + x * 4
            worst = max(worst, abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2]))
    return worst


def crop(frame, region):
    w, _, pixels = frame
    x0, y0, x1, y1 = region
    return bytes(b for y in range(y0, y1) for b in pixels[(y * w + x0) * 4:(y * w + x1) * 4])


# Records every frame the game puts on the canvas: its time since navigation and 64 sample pixels.
FRAME_HOOK = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.__frames = [];
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (window.__frames.length < 200) {
      const samples = [];
      for (let k = 0; k < 64; ++k) {
        const x = Math.floor((k % 8 + 0.5) * image.width / 8), y = Math.floor((Math.floor(k / 8) + 0.5) * image.height / 8);
        const i = (y * image.width + x) * 4;
        samples.push(image.data[i], image.data[i + 1], image.data[i + 2]);
      }
      window.__frames.push([performance.now(), image.width, image.height, samples]);
    }
    return put.call(this, image, ...rest);
  };
})();
"""

READ_CANVAS = """
(() => {
  const c = document.getElementById('canvas');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 8192) { s += String.fromCharCode.apply(null, d.subarray(i, i + 8192)); }
  return [c.width, c.height, btoa(s)];
})()
"""

# The page's message, also while the page is still being read.
MESSAGE = "(document.getElementById('message') || { textContent: '' }).textContent"

# The game folder's file as IndexedDB holds it now (IDBFS keeps one record per path), as bytes.
READ_STORED = """
new Promise((resolve) => {
  const open = indexedDB.open('/Tessarock');
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
    const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(%s);
    get.onsuccess = () => { db.close(); resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null); };
    get.onerror = () => { db.close(); resolve(null); };
  };
})
"""


class Game:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def open(self, query="", first_frame=True):
        self.b.take_events("Runtime.exceptionThrown")
        # The page left behind is marked, so that nothing below is answered by it.
        self.b.evaluate("window.__left = true")
        self.b.call("Page.navigate", url=self.url + query)
        if first_frame:
            self.b.wait_until("!window.__left && window.Module && window.Module.calledRun "
                              "&& document.getElementById('canvas').width > 1 "
                              "&& window.__frames && window.__frames.length > 0", 30, "the game's first frame")
        else:
            self.b.wait_until("!window.__left", 30, "the new page")

    def frame(self):
        w, h, data = self.b.evaluate(READ_CANVAS)
        return w, h, base64.b64decode(data)

    def point(self, x, y):
        left, top, scale = self.b.evaluate(
            "(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();"
            " return [r.left, r.top, r.width / c.width]; })()")
        return left + (x + 0.5) * scale, top + (y + 0.5) * scale

    def tap(self, x, y):
        px, py = self.point(x, y)
        self.b.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": px, "y": py}])
        time.sleep(0.08)
        self.b.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        time.sleep(0.08)

    KEYS = {"Enter": 13, "ArrowUp": 38, "ArrowDown": 40, "ArrowLeft": 37, "ArrowRight": 39, "KeyZ": 90}

    def key(self, code):
        vk = self.KEYS[code]
        name = {"Enter": "Enter", "KeyZ": "z"}.get(code, code)
        for kind in ("rawKeyDown", "keyUp"):
            self.b.call("Input.dispatchKeyEvent", type=kind, windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk,
                        code=code, key=name)
            time.sleep(0.1)  # a few frames held, as a finger does

    def wait_for_frame(self, want, what, timeout=20, region=None):
        deadline = time.monotonic() + timeout
        worst = None
        while time.monotonic() < deadline:
            got = self.frame()
            if (got[0], got[1]) == (want[0], want[1]):
                worst = largest_difference(got, want, region)
                if worst <= TOLERANCE:
                    return got
            time.sleep(0.15)
        raise AssertionError("%s never showed (closest: %s levels apart)" % (what, worst))

    def wait_for_change(self, before, region, what, timeout=10, act=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if act:
                act()
            got = self.frame()
            if crop(got, region) != crop(before, region):
                return got
            time.sleep(0.1)
        raise AssertionError("%s: nothing changed" % what)

    def changed_from(self, before, region):
        """A condition for act_until: the frame, once region differs from before's."""
        def changed():
            got = self.frame()
            return got if crop(got, region) != crop(before, region) else None
        return changed

    def act_until(self, action, done, what, timeout=20, every=1.5):
        """Acts, and acts again only when nothing came of it for a while: a screen takes input only
        once it is ready, which can be later than it looks still (a second or so for the menus)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            action()
            retry = min(deadline, time.monotonic() + every)
            while time.monotonic() < retry:
                got = done()
                if got:
                    return got
                time.sleep(0.1)
        raise AssertionError("%s: nothing came of it" % what)

    def leave_intro(self, intro, by_key=False):
        act = (lambda: self.key("Enter")) if by_key else (lambda: self.tap(120, 160))
        w, h, _ = intro
        return self.act_until(act, self.changed_from(intro, (0, 0, w, h * 3 // 4)), "leaving the intro")

    def settled(self, timeout=10):
        """The frame once two looks 400 ms apart agree."""
        deadline = time.monotonic() + timeout
        last = self.frame()
        while time.monotonic() < deadline:
            time.sleep(0.4)
            now = self.frame()
            if now == last:
                return now
            last = now
        return last

    def stored(self, path="/Tessarock/Tessarock.dat"):
        data = self.b.evaluate(READ_STORED % json.dumps(path), await_promise=True)
        return None if data is None else bytes(v & 0xFF for v in data)

    def wait_stored(self, predicate, what, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            data = self.stored()
            if data is not None and predicate(data):
                return data
            time.sleep(0.1)
        raise AssertionError("IndexedDB never held %s" % what)

    def exceptions(self):
        found = [e["params"]["exceptionDetails"] for e in self.b.take_events("Runtime.exceptionThrown")]
        message = self.b.evaluate("document.getElementById('message').textContent")
        return [d.get("exception", {}).get("description", d.get("text")) for d in found], message


def value_of(data, key):
    for line in data.split(b"\n"):
        k, _, v = line.partition(b" = ")
        if k == key:
            return v
    return None


def varint(data, at):
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def suspended_replay(data):
    """The suspended game's replay in "Tessarock.replays" as (seed, frames, action kinds), or None."""
    if data is None or data[:5] != b"TSRS\x01":
        return None
    at = 5
    while at + 5 <= len(data):
        kind, length = data[at], struct.unpack("<I", data[at + 1:at + 5])[0]
        payload = data[at + 5:at + 5 + length]
        at += 5 + length
        if kind != 3:
            continue
        r = payload[24:]  # after the generator, the course and the field check
        assert r[:5] == b"TSRP\x01", r[:5]
        pos = 6 + r[5] + 3  # the version, then layout, level table and variant
        seed = struct.unpack("<Q", r[pos:pos + 8])[0]
        _, pos = varint(r, pos + 8)  # the day
        frames, pos = varint(r, pos + 1)  # after the cell size
        _, pos = varint(r, pos + 1)  # the score, after whether it finished
        count, pos = varint(r, pos + 8)  # after the field's hash
        kinds = []
        for _ in range(count):
            _, pos = varint(r, pos)
            kinds.append(r[pos])
            pos += 2 if r[pos] in (0, 4, 5) else 1  # a cell, or a cell size, follows
        return seed, frames, kinds
    return None


# The intro without its caption, which pulses.
INTRO_REGION = (0, 0, 240, 250)
# The game's places at 240 x 320 (Pocket PC), as its layout puts them.
START = (120, 90)
MUSIC = (120, 165)                   # without a suspended game (TODAY above it)
CONTINUE = (120, 115)                # with one
MUSIC_REGION = (65, 155, 175, 175)
HIGH_SCORES = (120, 190)
QUIT = (226, 304)
YES = (90, 130)
SCORE_REGION = (30, 294, 110, 310)
WAITING_LINE = (0, 240, 240, 256)
QUESTION_PANEL = (60, 98, 180, 140)  # "ARE YOU SURE?", YES and NO
CELL = 16
# A short game the native build recorded (tests/game_core/replay_player_test.cpp writes it).
SHORT_REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game_core", "replays",
                            "short_20261221.replay")


# The replay the result box offers: its file name and bytes (base64).
FETCH_DOWNLOAD = """
(async () => {
  const link = document.getElementById('share-download');
  const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
  let text = '';
  for (const b of bytes) { text += String.fromCharCode(b); }
  return [link.download, btoa(text)];
})()
"""
# That replay dropped on the page, as a file from the desktop would be.
DROP_DOWNLOAD = """
(async () => {
  const link = document.getElementById('share-download');
  const blob = await (await fetch(link.href)).blob();
  const files = new DataTransfer();
  files.items.add(new File([blob], link.download));
  window.__left = true;
  canvas.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
})()
"""


class BrowserTest:
    def __init__(self, site_folder, screens_folder):
        self.screens = screens_folder
        self.results = []
        self.site = devtools.Site(site_folder)
        chromium = devtools.find_chromium()
        if chromium is None:
            raise SystemExit("no Chromium on PATH (install Debian's chromium, or set TESSAROCK_CHROMIUM)")
        self.b = devtools.Browser(chromium)
        print("browser:", self.b.call("Browser.getVersion").get("product"))
        self.b.call("Runtime.enable")
        self.b.call("Page.enable")
        self.b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        self.b.call("Page.addScriptToEvaluateOnNewDocument", source=FRAME_HOOK)
        self.game = Game(self.b, self.site.url)

    def native(self, size, kind, name):
        return read_png(os.path.join(self.screens, "%s_%s" % (size, kind), name))

    def check(self, name, test):
        try:
            test()
            self.results.append((name, True))
            print("PASS", name)
        except Exception:  # a failed check is reported and the next one runs
            self.results.append((name, False))
            print("FAIL", name)
            traceback.print_exc()

    def close(self):
        self.b.close()
        self.site.close()

    # --- the checks ----------------------------------------------------------------------------
    def watched_to_its_verdict(self, start):
        # The game says on its error stream (the console here) whether the replay it watched
        # reached the field recorded.
        self.b.take_events("Runtime.consoleAPICalled")
        start()
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            for event in self.b.take_events("Runtime.consoleAPICalled"):
                for arg in event["params"].get("args", []):
                    text = str(arg.get("value", ""))
                    if "replay: " in text:
                        print("  " + text.strip())
                        assert "REPLAY MATCHES" in text, text
                        return
            time.sleep(0.5)
        raise AssertionError("the replay never ended")

    def a_replay_plays_back(self):
        # The short replay the native build wrote, watched on the page from the address.
        copy = os.path.join(self.site.folder, "check.replay")
        shutil.copyfile(SHORT_REPLAY, copy)
        try:
            self.watched_to_its_verdict(lambda: self.game.open("?replay=check.replay"))
        finally:
            os.remove(copy)  # the site folder is what gets served

    def todays_result_is_offered(self):
        # Today's game, nothing hit, to its GAME OVER (the waiting line fills the field); then the
        # result to copy and the replay to download, which dropped on the page is watched to the
        # field it recorded.
        days = [time.strftime("%Y-%m-%d", time.gmtime())]
        self.game.open("?today")
        self.b.wait_until("!document.getElementById('share').hidden", 120, "the result box")
        days.append(time.strftime("%Y-%m-%d", time.gmtime()))
        text = self.b.evaluate("document.getElementById('share-text').textContent")
        assert text in ["Tessarock %s: 0 points, level 1" % d for d in days], text
        # The game offered to the world table: its dialog instead of the box, then the box again.
        offered = self.b.evaluate("(() => { const b = document.getElementById('share-world');"
                                  " return b.hidden ? '' : b.textContent; })()")
        assert offered == "Send to the world table", offered
        self.b.evaluate("document.getElementById('share-world').click()")
        self.b.wait_until("!document.getElementById('world').hidden && !document.getElementById('world-send').hidden"
                          " && document.getElementById('share').hidden", 5, "the world table's dialog")
        self.b.evaluate("document.getElementById('world-close').click()")
        assert not self.b.evaluate("document.getElementById('share').hidden"), "the box did not come back"
        name, data = self.b.evaluate(FETCH_DOWNLOAD, await_promise=True)
        data = base64.b64decode(data)
        assert name in ["Tessarock %s 0.replay" % d for d in days] and data[:4] == b"TSRP", (name, data[:8])
        self.watched_to_its_verdict(lambda: self.b.evaluate(DROP_DOWNLOAD))

    def loads_without_exception(self):
        g = self.game
        g.open()
        intro = self.native("240x320", "pocketpc", "02_intro.png")
        self.intro_frame = g.wait_for_frame(intro, "the intro", region=INTRO_REGION)
        frames = self.b.evaluate("window.__frames")
        first = frames[0][0]
        _, _, pixels = intro
        shown = None
        for t, w, h, samples in frames:
            expected = []
            for k in range(64):
                x = int((k % 8 + 0.5) * w / 8)
                y = int((k // 8 + 0.5) * h / 8)
                i = (y * w + x) * 4
                expected += pixels[i:i + 3]
            upper = 3 * 8 * 6  # the sample rows above the caption
            if (w, h) == (240, 320) and max(abs(a - b) for a, b in zip(samples[:upper], expected[:upper])) <= TOLERANCE:
                shown = t
                break
        print("  navigation to first frame: %.0f ms, to first intro frame: %s ms"
              % (first, "%.0f" % shown if shown is not None else "?"))
        errors, message = g.exceptions()
        assert not errors, errors
        assert message == "", message

    def intro_ends_on_tap_to_native_menu(self):
        g = self.game
        g.leave_intro(self.intro_frame)
        g.wait_for_frame(self.native("240x320", "pocketpc", "03_main_menu.png"), "the main menu as the native one")

    def music_switch_survives_reload(self):
        g = self.game
        before = g.settled()
        off = g.act_until(lambda: g.tap(*MUSIC), g.changed_from(before, MUSIC_REGION), "the music switch")
        g.wait_stored(lambda d: value_of(d, b"music") == b"0", "music = 0")
        g.open()
        intro = self.native("240x320", "pocketpc", "02_intro.png")
        shown = g.wait_for_frame(intro, "the intro after the reload", region=INTRO_REGION)
        g.leave_intro(shown)
        menu = g.settled()
        assert crop(menu, MUSIC_REGION) == crop(off, MUSIC_REGION), "the music switch is on again after the reload"
        native = self.native("240x320", "pocketpc", "03_main_menu.png")
        assert largest_difference(menu, native, (0, 0, 240, MUSIC_REGION[1])) <= TOLERANCE

    def a_game_scores(self):
        g = self.game
        menu = g.settled()
        g.act_until(lambda: g.tap(*START), g.changed_from(menu, (0, 0, 240, 240)), "START")
        start = g.settled()
        cells = [(c, r) for r in range(14, 4, -1) for c in range(15)]
        taps = iter(cells * 3)

        def tap_next():
            c, r = next(taps)
            g.tap(c * CELL + CELL // 2, r * CELL + CELL // 2)

        g.wait_for_change(start, SCORE_REGION, "taps on the field", timeout=60, act=tap_next)

    def hidden_tab_suspends(self):
        g = self.game
        hide = ("Object.defineProperty(document, 'hidden', { value: %s, configurable: true });"
                " document.dispatchEvent(new Event('visibilitychange'));")
        self.b.evaluate("window.__frames.length = 0")
        # Suspended and written before the handler returns, as a closed window's game is.
        self.b.evaluate(hide % "true")
        data = g.stored()
        assert data is not None and value_of(data, b"isgamesaved") == b"1", "no suspended game in IndexedDB"
        time.sleep(2.5)  # the waiting line would have grown meanwhile
        assert self.b.evaluate("window.__frames.length") == 0, "frames were drawn behind a hidden tab"
        # Shown again, the page starts afresh and the game offers to continue.
        self.b.evaluate(hide % "false")
        self.b.wait_until("window.Module && window.Module.calledRun && document.getElementById('canvas').width > 1 "
                          "&& window.__frames && window.__frames.length > 0", 30, "the game after the tab came back")
        shown = g.wait_for_frame(self.native("240x320", "pocketpc", "02_intro.png"), "the intro", region=INTRO_REGION)
        g.leave_intro(shown)
        g.wait_for_frame(self.native("240x320", "pocketpc", "10_main_menu_continue.png"), "the menu with CONTINUE",
                         region=(0, 0, 240, MUSIC_REGION[1] + 20))

    def continue_restores_the_grid(self):
        g = self.game
        asked = self.native("240x320", "pocketpc", "14_confirm_quit.png")

        def question_up():
            got = g.frame()
            return got if largest_difference(got, asked, QUESTION_PANEL) <= TOLERANCE else None

        # Blocks still falling from the last group would land only in the saved field: wait until
        # the cells below the rows that glow in trouble stay put (the cursor may flicker on one).
        deadline = time.monotonic() + 20
        last, since = self.cells(g.frame()), time.monotonic()
        while time.monotonic() - since < 1.0:
            assert time.monotonic() < deadline, "the field never came to rest"
            time.sleep(0.25)
            now = self.cells(g.frame())
            if sum(1 for k in now if k[1] >= 3 and now[k] != last[k]) > 1:
                last, since = now, time.monotonic()
        # The field as the question froze it: while QUIT waits for its tap the game goes on.
        playing = g.act_until(lambda: g.tap(*QUIT), question_up, "the quit question")
        cells = self.cells(playing)

        def suspended():
            data = g.stored()
            return data is not None and value_of(data, b"isgamesaved") == b"1"

        g.act_until(lambda: g.tap(*YES), suspended, "YES (the suspended game in IndexedDB)")
        g.open()
        shown = g.wait_for_frame(self.native("240x320", "pocketpc", "02_intro.png"), "the intro after the reload",
                                 region=INTRO_REGION)
        g.leave_intro(shown)
        menu = g.wait_for_frame(self.native("240x320", "pocketpc", "10_main_menu_continue.png"),
                                "the menu with CONTINUE", region=(0, 0, 240, MUSIC_REGION[1] + 20))
        # The game is back once its score panel shows the score it was left with.
        def score_back():
            got = g.frame()
            return got if crop(got, SCORE_REGION) == crop(playing, SCORE_REGION) else None
        resumed = g.act_until(lambda: g.tap(*CONTINUE), score_back, "CONTINUE")
        if os.environ.get("TESSAROCK_BROWSER_FRAMES"):
            write_png(os.path.join(os.environ["TESSAROCK_BROWSER_FRAMES"], "before_quit.png"), playing)
            write_png(os.path.join(os.environ["TESSAROCK_BROWSER_FRAMES"], "continued.png"), resumed)
        again = self.cells(resumed)
        # The message panel in the middle may cover some cells; every other one must be as it was.
        differing = [k for k in cells if cells[k] != again[k] and not (5 <= k[1] <= 9)]
        assert not differing, "cells differ after CONTINUE: %s" % differing[:10]

    def cells(self, frame):
        w, _, pixels = frame
        out = {}
        for r in range(15):
            for c in range(15):
                x, y = c * CELL + 3, r * CELL + 3  # the block's rim, not its sign
                i = (y * w + x) * 4
                out[(c, r)] = tuple(v // 8 for v in pixels[i:i + 3])
        return out

    def smartphone_plays_with_keys(self):
        g = self.game
        g.open("?size=176x220&smartphone")
        shown = g.wait_for_frame(self.native("176x220", "smartphone", "02_intro.png"), "the Smartphone intro",
                                 region=(0, 0, 176, 160))
        g.leave_intro(shown, by_key=True)
        # The title only: the switches and CONTINUE show what the earlier checks left.
        menu = g.wait_for_frame(self.native("176x220", "smartphone", "03_main_menu.png"), "the Smartphone menu",
                                region=(0, 0, 176, 30))
        menu = g.settled()
        g.act_until(lambda: g.key("Enter"), g.changed_from(menu, (0, 0, 176, 160)), "START by key")
        start = g.settled()
        # The cursor snakes over the field, the action key on every cell, until a group goes.
        snake = []
        for row in range(15):
            snake += ["KeyZ", "ArrowRight" if row % 2 == 0 else "ArrowLeft"] * 14 + ["KeyZ", "ArrowUp"]
        moves = itertools.cycle(snake)
        g.wait_for_change(start, (30, 203, 80, 216), "the action key", timeout=90, act=lambda: g.key(next(moves)))
        errors, message = g.exceptions()
        assert not errors and message == "", (errors, message)

    def non_ascii_name_reads_back_whole(self):
        g = self.game
        stored = g.stored()
        assert stored is not None, "no settings file in IndexedDB"
        lines = [line for line in stored.split(b"\n") if not line.startswith(b"name1 = ")]
        planted = b"\n".join([b"name1 = P\xe90"] + lines)
        # A page whose device cannot start leaves the folder alone while it is changed.
        g.open("?size=1x1", first_frame=False)
        self.b.wait_until(MESSAGE + ".indexOf('could not start') >= 0", 20, "the page's message")
        self.b.evaluate("new Promise((done) => { Module.FS.writeFile('/Tessarock/Tessarock.dat', new Uint8Array(%s));"
                        " Module.FS.syncfs(false, done); })" % json.dumps(list(planted)), await_promise=True)
        assert value_of(g.stored(), b"name1") == b"P\xe90"
        g.open()
        shown = g.wait_for_frame(self.native("240x320", "pocketpc", "02_intro.png"), "the intro", region=INTRO_REGION)
        g.leave_intro(shown)
        menu = g.settled()
        # Loaded, then written again whole when a switch changes.
        switch = MUSIC if value_of(stored, b"isgamesaved") != b"1" else (120, 190)
        g.act_until(lambda: g.tap(*switch), g.changed_from(menu, (65, 155, 175, 200)), "a sound switch")
        written = g.wait_stored(lambda d: d != planted, "the file written again")
        assert value_of(written, b"name1") == b"P\xe90", value_of(written, b"name1")
        # And the table draws the name to its end: the font has no glyph for the accented letter (it
        # takes no room, natively too), so "P" and "0" must both be inked right of the rank, which
        # a name cut at the accent would not be; the other nine rows are the native table's.
        menu = g.settled()
        high = (120, 215) if value_of(stored, b"isgamesaved") == b"1" else HIGH_SCORES
        g.act_until(lambda: g.tap(*high), g.changed_from(menu, (0, 56, 240, 250)), "HIGH SCORES")
        table = g.wait_for_frame(self.native("240x320", "pocketpc", "07_high_scores.png"), "the high scores",
                                 region=(0, 56, 240, 250))
        if os.environ.get("TESSAROCK_BROWSER_FRAMES"):
            write_png(os.path.join(os.environ["TESSAROCK_BROWSER_FRAMES"], "table.png"), table)
        w, _, pixels = table
        inked = [x for x in range(36, 140) for y in range(36, 54)
                 if min(pixels[(y * w + x) * 4:(y * w + x) * 4 + 3]) > 170]
        assert inked and max(inked) - min(inked) >= 15, "the first name is drawn %s px wide" % (
            max(inked) - min(inked) if inked else 0)

    def second_tab_waits_for_the_first(self):
        g = self.game
        already = "already open in another tab"
        self.b.call("Page.navigate", url="about:blank")  # this tab lets go of the game first
        first = self.b.new_tab()
        try:
            first.call("Page.navigate", url=self.site.url)
            first.wait_until("window.Module && window.Module.calledRun && document.getElementById('canvas').width > 1",
                             30, "the game in the first tab")
            g.open(first_frame=False)
            self.b.wait_until(MESSAGE + ".indexOf(%s) >= 0" % json.dumps(already), 20, "the message in the second tab")
            time.sleep(2)  # long enough for a game that started anyway to draw
            assert self.b.evaluate("window.__frames.length") == 0, "the second tab drew the game"
            assert not self.b.evaluate("!!window.Module"), "the second tab started the game"
        finally:
            self.b.close_tab(first)
        # The lock goes with the closed tab's page, and the waiting tab starts by itself.
        g.wait_for_frame(self.native("240x320", "pocketpc", "02_intro.png"), "the intro after the first tab closed",
                         region=INTRO_REGION, timeout=30)
        errors, message = g.exceptions()
        assert not errors and message == "", (errors, message)

    def missing_wasm_or_storage_is_said(self):
        g = self.game
        for hide, words in (("delete window.WebAssembly;", "needs WebAssembly"),
                            ("Object.defineProperty(window, 'indexedDB', { configurable: true, value: { open() {"
                             " throw new DOMException('denied', 'SecurityError'); } } });", "may not use it")):
            added = self.b.call("Page.addScriptToEvaluateOnNewDocument", source=hide)["identifier"]
            try:
                g.open(first_frame=False)
                self.b.wait_until(MESSAGE + ".indexOf(%s) >= 0" % json.dumps(words), 20, "the message '%s'" % words)
                assert self.b.evaluate("document.getElementById('canvas').width") <= 300
            finally:
                self.b.call("Page.removeScriptToEvaluateOnNewDocument", identifier=added)

    def run(self):
        self.check("the site loads without an exception", self.loads_without_exception)
        self.check("the intro ends on a tap and the main menu is the native one", self.intro_ends_on_tap_to_native_menu)
        self.check("the music switch is off after a reload", self.music_switch_survives_reload)
        self.check("START and taps on the field change the score", self.a_game_scores)
        self.check("YES, a reload and CONTINUE give the same grid", self.continue_restores_the_grid)
        self.check("a hidden tab suspends the game, and shown again it offers CONTINUE", self.hidden_tab_suspends)
        self.check("a Smartphone plays with keys only", self.smartphone_plays_with_keys)
        self.check("a high-score name past ASCII reads back whole", self.non_ascii_name_reads_back_whole)
        self.check("a second tab waits, and starts once the first is closed", self.second_tab_waits_for_the_first)
        self.check("a replay another edition wrote plays back to its recorded field", self.a_replay_plays_back)
        self.check("today's game offers its result and its replay, which dropped on the page plays back",
                   self.todays_result_is_offered)
        self.check("a browser without WebAssembly or storage says so", self.missing_wasm_or_storage_is_said)
        import phone_test  # the phone group, in a browser of its own
        self.b.close()
        phone = phone_test.PhoneTest(self)
        try:
            phone.run(self.check)
        finally:
            phone.close()
        passed = sum(1 for _, ok in self.results if ok)
        failed = len(self.results) - passed
        print("browser: %d passed, %d failed" % (passed, failed))
        return failed == 0


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    test = BrowserTest(sys.argv[1], sys.argv[2])
    try:
        return 0 if test.run() else 1
    finally:
        test.close()


if __name__ == "__main__":
    sys.exit(main())
