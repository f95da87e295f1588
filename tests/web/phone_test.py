"""The phone group of the browser test: a 390 x 844 touch phone at device scale 3 and its
landscape turn, worked with touch events only. Sound runs after the first tap on the canvas, the
page's own parameters (size, smartphone, pocketpc, today, replay) are read and a link's foreign ones
ignored, a game in play survives each of the three ways a tab goes (its replay so far too), the
picture fills the screen by whole device pixels (also after a turn during loading) with the page's
buttons beside it, the site reloads offline and is installable, a failed download says which file
and retries, and a hidden tab draws nothing."""

import os
import shutil
import tempfile
import time

import browser_test as bt
import devtools

PORTRAIT = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
            "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
             "screenOrientation": {"type": "landscapePrimary", "angle": 90}}

# Where the picture and the page's strip of buttons are, in CSS pixels, and the device scale.
PLACES = """
(() => {
  const r = (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; };
  const c = document.getElementById('canvas');
  const shown = [...document.querySelectorAll('#bar button')].filter((b) => !b.hidden).map(r);
  return { canvas: r(c), size: [c.width, c.height], buttons: shown, ratio: devicePixelRatio,
           viewport: [visualViewport.width, visualViewport.height] };
})()
"""

BAR = 44  # the CSS pixels the page keeps for its buttons
REPLAYS = "/Tessarock/Tessarock.replays"
CONTINUED = 4  # a replay's action: the game was suspended here and continued

HIDE = ("Object.defineProperty(document, 'hidden', { value: %s, configurable: true });"
        " document.dispatchEvent(new Event('visibilitychange'));")


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class PhoneTest:
    def __init__(self, outer):
        self.outer = outer  # the desktop group: its site, native pictures and results
        self.site = outer.site
        self.b = devtools.Browser(devtools.find_chromium())
        # The checks run on pages of the site opened in tabs; this first page only reads storage.
        self.b.call("Page.navigate", url=self.site.url + "version.txt")
        self.tab = None

    def close(self):
        self.b.close()

    def open_tab(self, metrics=PORTRAIT):
        """A new tab as a phone, the frame hook in it; the previous tab is closed first."""
        if self.tab is not None:
            self.b.close_tab(self.tab)
        tab = self.b.new_tab()
        tab.call("Runtime.enable")
        tab.call("Page.enable")
        tab.call("Emulation.setDeviceMetricsOverride", **metrics)
        tab.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        tab.call("Page.addScriptToEvaluateOnNewDocument", source=bt.FRAME_HOOK)
        self.tab = tab
        self.game = bt.Game(tab, self.site.url)
        return tab

    def close_tab(self):
        """Closes the tab and waits until its page is gone (its lock on the game folder let go)."""
        self.b.close_tab(self.tab)
        self.tab = None
        deadline = time.monotonic() + 10
        while self.b.evaluate("navigator.locks.query().then((s) => s.held.length)", await_promise=True):
            assert time.monotonic() < deadline, "the closed tab's page never went"
            time.sleep(0.05)

    def stored(self, path="/Tessarock/Tessarock.dat"):
        return bt.Game(self.b, self.site.url).stored(path)

    def to_menu(self, query=""):
        g = self.game
        g.open(query)
        shown = g.wait_for_frame(self.outer.native("240x320", "pocketpc", "02_intro.png"), "the intro",
                                 region=bt.INTRO_REGION)
        g.leave_intro(shown)
        return g.settled()

    # --- the checks ----------------------------------------------------------------------------
    def sound_after_first_tap(self):
        tab = self.open_tab()
        g = self.game
        g.open()
        shown = g.wait_for_frame(self.outer.native("240x320", "pocketpc", "02_intro.png"), "the intro",
                                 region=bt.INTRO_REGION)
        assert tab.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'") \
            != "running", "the sound ran before any tap"
        g.tap(120, 160)  # one touch on the canvas, nothing else
        tab.wait_until("Module.SDL2.audioContext.state === 'running'", 5, "the audio context running")
        # And samples flow: the context's clock moves on, fed by the game's audio callback.
        first = tab.evaluate("Module.SDL2.audioContext.currentTime")
        time.sleep(0.5)
        assert tab.evaluate("Module.SDL2.audioContext.currentTime") > first, "the audio clock stands still"
        g.act_until(lambda: None, g.changed_from(shown, (0, 0, 240, 240)), "the intro left by the same tap")

    def fills_the_screen(self):
        tab = self.open_tab()
        self.to_menu()
        shares = []
        for metrics, name in ((PORTRAIT, "portrait"), (LANDSCAPE, "landscape"), (PORTRAIT, "portrait again")):
            tab.call("Emulation.setDeviceMetricsOverride", **metrics)
            time.sleep(0.3)
            share, side = self.check_fit(tab)
            assert side >= 0.8, "%s: the picture takes %.0f%% of the shorter side" % (name, side * 100)
            shares.append((name, (share, side)))
        print("  share of the screen: " + ", ".join("%s %.0f%% (%.0f%% of the shorter side)" % (n, a * 100, s * 100)
                                                     for n, (a, s) in shares))

    def check_fit(self, tab, size=(240, 320)):
        p = tab.evaluate(PLACES)
        assert tuple(p["size"]) == size, "the canvas is %s, not %s" % (p["size"], size)
        x, y, w, h = p["canvas"]
        ratio = p["ratio"]
        vw, vh = p["viewport"]
        # Layout keeps 1/64 of a CSS pixel, and painting rounds to the device pixel nearest.
        def whole(v):
            return abs(v * ratio - round(v * ratio)) < 0.1
        scale = round(w * ratio) / size[0]
        assert whole(w) and whole(h) and scale == int(scale) and round(h * ratio) == scale * size[1], \
            "%s CSS px at device scale %s is not whole device pixels a game pixel" % (p["canvas"], ratio)
        assert whole(x) and whole(y), "the picture starts between device pixels at %s" % p["canvas"]
        # As large as whole device pixels allow with the page's strip below or beside it.
        s = round(scale) + 1
        larger = size[0] * s / ratio, size[1] * s / ratio
        assert (larger[0] > vw or larger[1] > vh - BAR) and (larger[0] > vw - BAR or larger[1] > vh), \
            "the picture %s could be larger in a %s viewport" % (p["canvas"], p["viewport"])
        assert x >= 0 and y >= 0 and x + w <= vw + 1e-6 and y + h <= vh + 1e-6, "the picture leaves the screen"
        for button in p["buttons"]:
            assert not overlaps(button, p["canvas"]), "a page button %s covers the picture %s" % (button, p["canvas"])
        return w * h / (vw * vh), (w / vw) if vw < vh else (h / vh)

    def turned_while_loading(self):
        tab = self.open_tab()
        tab.call("Page.navigate", url=self.site.url)
        time.sleep(0.05)
        tab.call("Emulation.setDeviceMetricsOverride", **LANDSCAPE)
        tab.wait_until("window.Module && Module.calledRun && window.__frames.length > 0", 30, "the game's first frame")
        time.sleep(0.3)
        size = tuple(tab.evaluate("[canvas.width, canvas.height]"))
        assert size in ((240, 320), (320, 240)), "the canvas is %s after a turn while loading" % (size,)
        self.check_fit(tab, size)
        tab.call("Emulation.setDeviceMetricsOverride", **PORTRAIT)
        time.sleep(0.3)
        self.check_fit(tab, size)

    def page_parameters(self):
        """The page's own parameters are read, in any case; a bad one is said; the rest are ignored."""
        tab = self.open_tab()
        pocket = ["--scale=1", "--size=240x320", "--pocketpc"]
        replay = "--replay=/tmp/tessarock.replay"
        cases = (("?fbclid=x&utm_source=y", (240, 320), pocket, None),
                 ("?SIZE=320x240&utm_medium=mail", (320, 240), ["--scale=1", "--size=320x240", "--pocketpc"], None),
                 ("?size=huge&Smartphone", (240, 320), ["--scale=1", "--size=240x320", "--smartphone"], "size=huge"),
                 ("?Today", (240, 320), pocket + ["--today"], None),
                 ("?today=off", (240, 320), pocket, None),
                 ("?today=maybe", (240, 320), pocket, "today=maybe"),
                 ("?replay=phone.replay&today", (240, 320), pocket + [replay], None),
                 ("?replay=https://example.org/phone.replay", (240, 320), pocket, "is not a file of this site"),
                 ("?replay=missing.replay", (240, 320), pocket, "could not be fetched (404"),
                 ("?replay=version.txt", (240, 320), pocket + [replay], "cannot play version.txt: not a Tessarock"))
        copy = os.path.join(self.site.folder, "phone.replay")
        shutil.copyfile(bt.SHORT_REPLAY, copy)
        try:
            for query, size, arguments, words in cases:
                self.game.open(query)
                if words:
                    tab.wait_until("!notice.hidden && notice.textContent.indexOf(%r) >= 0" % words, 10,
                                   "%s: the notice '%s'" % (query, words))
                else:
                    time.sleep(0.5)
                    assert tab.evaluate("notice.hidden"), (query, tab.evaluate("notice.textContent"))
                errors, message = self.game.exceptions()
                assert not errors and message == "", (query, errors, message)
                assert tuple(tab.evaluate("[canvas.width, canvas.height]")) == size, query
                assert tab.evaluate("Module.arguments") == arguments, (query, tab.evaluate("Module.arguments"))
        finally:
            os.remove(copy)  # the site folder is what gets served

    def tap_element(self, tab, selector):
        x, y = tab.evaluate("(() => { const r = document.querySelector(%r).getBoundingClientRect();"
                            " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % selector)
        tab.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        time.sleep(0.05)
        tab.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def chosen_device_is_remembered(self):
        tab = self.open_tab()
        self.game.open()
        self.tap_element(tab, "#choose")
        tab.wait_until("!document.getElementById('choices').hidden", 5, "the device chooser")
        tab.evaluate("(() => { const f = document.getElementById('choices'); f.elements.kind.value = 'smartphone';"
                     " f.elements.size.value = '176x220'; })()")
        tab.evaluate("window.__left = true")
        self.tap_element(tab, "#choices button[type=submit]")
        tab.wait_until("!window.__left && window.Module && Module.calledRun && canvas.width === 176", 30,
                       "the chosen device")
        for query in ("", "?utm_source=y"):
            self.game.open(query)
            assert tab.evaluate("Module.arguments") == ["--scale=1", "--size=176x220", "--smartphone"], query
            self.check_fit(tab, (176, 220))
        self.game.open("?size=240x320&pocketpc")  # the address still says otherwise
        assert tab.evaluate("[canvas.width, canvas.height]") == [240, 320]
        tab.evaluate("localStorage.removeItem('tessarock.device')")

    def game_survives_the_tab_going(self):
        """A game in play, then the tab goes in one of three ways; reopened, CONTINUE gives it back."""
        for way in ("closed while shown", "hidden, then closed", "hidden, frozen, then closed"):
            tab = self.open_tab()
            g = self.game
            menu = self.to_menu()
            g.act_until(lambda: g.tap(*bt.START), g.changed_from(menu, (0, 0, 240, 240)), "START")
            # Past the main menu's leaving (its column staggers eight rows out) and GET READY's start.
            time.sleep(3.0)
            playing = g.frame()
            earlier = bt.suspended_replay(self.stored(REPLAYS))
            if way != "closed while shown":
                tab.evaluate(HIDE % "true")
            if way == "hidden, frozen, then closed":
                tab.call("Page.setWebLifecycleState", state="frozen")
            self.close_tab()
            data = self.stored()
            assert data is not None and bt.value_of(data, b"isgamesaved") == b"1", "%s: no suspended game" % way
            kept = bt.suspended_replay(self.stored(REPLAYS))
            assert kept is not None and kept != earlier and kept[1] > 0, \
                "%s: its replay so far was not kept (%s, then %s)" % (way, earlier, kept)
            self.open_tab()
            g = self.game
            shown = self.to_menu()
            continued = self.outer.native("240x320", "pocketpc", "10_main_menu_continue.png")
            assert bt.largest_difference(shown, continued, (0, 0, 240, bt.MUSIC_REGION[1] + 20)) <= bt.TOLERANCE, \
                "%s: no CONTINUE" % way

            def score_back():
                got = g.frame()
                return got if bt.crop(got, bt.SCORE_REGION) == bt.crop(playing, bt.SCORE_REGION) else None
            resumed = g.act_until(lambda: g.tap(*bt.CONTINUE), score_back, "%s: CONTINUE" % way)
            before, after = self.outer.cells(playing), self.outer.cells(resumed)
            differing = [k for k in before if before[k] != after[k] and not (5 <= k[1] <= 9)]
            assert not differing, "%s: cells differ after CONTINUE: %s" % (way, differing[:10])
        # The continued game recorded on from its replay so far: closed again, its replay is the
        # whole game, the continue in it.
        time.sleep(1)
        self.close_tab()
        whole = bt.suspended_replay(self.stored(REPLAYS))
        assert whole is not None and whole[0] == kept[0] and whole[1] > kept[1] and CONTINUED in whole[2], \
            (kept, whole)

    def hidden_tab_draws_nothing(self):
        tab = self.open_tab()
        self.to_menu()
        tab.evaluate("window.__frames.length = 0")
        tab.evaluate(HIDE % "true")
        time.sleep(2)
        assert tab.evaluate("window.__frames.length") == 0, "frames were drawn behind a hidden tab"
        state = tab.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        assert state != "running", "the sound runs behind a hidden tab"

    def offline_after_a_visit(self):
        tab = self.open_tab()
        self.to_menu()
        assert tab.evaluate("navigator.serviceWorker.ready.then((r) => !!r.active)", await_promise=True)
        errors = tab.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
        assert not errors, "not installable: %s" % errors
        manifest = tab.call("Page.getAppManifest")
        assert not manifest.get("errors"), manifest.get("errors")
        self.site.stop()
        try:
            self.to_menu("?fbclid=offline")
        finally:
            self.site.start()

    def new_build_replaces_the_copy(self):
        """After a new build the next visit fills the new build's cache and drops the old whole."""
        folder = tempfile.mkdtemp(prefix="tessarock-site-")
        shutil.copytree(self.site.folder, folder, dirs_exist_ok=True)
        site = devtools.Site(folder, gzip=False)  # another port: another origin, its own worker
        try:
            tab = self.open_tab()
            game = bt.Game(tab, site.url)
            game.open()
            assert tab.evaluate("navigator.serviceWorker.ready.then((r) => !!r.active)", await_promise=True)
            old = tab.evaluate("caches.keys()", await_promise=True)
            assert len(old) == 1, old
            for name, before, after in (("sw.js", 'const VERSION = "', 'const VERSION = "next-'),
                                        ("index.html", "<title>Tessarock</title>", "<title>Tessarock, next</title>")):
                path = os.path.join(folder, name)
                text = open(path).read()
                assert before in text, (name, before)
                open(path, "w").write(text.replace(before, after))
            game.open()  # still the old build, from its cache; the new worker installs meanwhile
            deadline = time.monotonic() + 30
            while True:
                names = tab.evaluate("caches.keys()", await_promise=True)
                if len(names) == 1 and names[0].startswith("tessarock-next-"):
                    break
                assert time.monotonic() < deadline, "the caches are %s, not the new build's alone" % names
                time.sleep(0.2)
            tab.call("Page.navigate", url=site.url)
            tab.wait_until("document.title === 'Tessarock, next'", 20, "the new build's page")
        finally:
            site.close()
            shutil.rmtree(folder, ignore_errors=True)

    def failed_download_is_said(self):
        tab = self.open_tab()
        tab.call("Network.enable")
        tab.call("Network.setBypassServiceWorker", bypass=True)
        tab.call("Network.setBlockedURLs", urls=["*tessarock.wasm"])
        tab.call("Page.navigate", url=self.site.url)
        tab.wait_until(bt.MESSAGE + ".indexOf('tessarock.wasm') >= 0", 20, "the message naming tessarock.wasm")
        assert tab.evaluate("!!document.querySelector('#message button')"), "no button to try again"
        tab.call("Network.setBlockedURLs", urls=[])
        tab.evaluate("document.querySelector('#message button').click()")
        tab.wait_until("window.Module && Module.calledRun && window.__frames.length > 0", 30,
                       "the game after trying again")

    def run(self, check):
        check("phone: sound runs after the first tap on the canvas", self.sound_after_first_tap)
        check("phone: the page's own parameters are read and a link's foreign ones ignored", self.page_parameters)
        check("phone: the picture fills the screen by whole device pixels, turned too", self.fills_the_screen)
        check("phone: a turn while loading is fitted", self.turned_while_loading)
        check("phone: the device chosen on the page is remembered", self.chosen_device_is_remembered)
        check("phone: a game survives each way the tab goes", self.game_survives_the_tab_going)
        check("phone: a hidden tab draws nothing", self.hidden_tab_draws_nothing)
        check("phone: a failed download names its file and tries again", self.failed_download_is_said)
        check("phone: installable, and reloads offline after a visit", self.offline_after_a_visit)
        check("phone: a new build replaces the offline copy whole", self.new_build_replaces_the_copy)
