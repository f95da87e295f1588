#!/usr/bin/env python3
"""The web edition measured on an emulated phone (390 x 844 at device scale 3, touch, in headless
Chromium): the time to the first intro frame on DevTools' slow 4G profile with the site sent
gzipped and as it is, the share of the screen the picture takes upright and turned, the main
thread's busy share on a still menu and behind a hidden tab, and the size of the site the service
worker keeps. Screenshots of the phone upright and turned are written to OUT_FOLDER.

usage: web_phone_bench.py SITE_FOLDER NATIVE_SCREENS_FOLDER OUT_FOLDER
(after scripts/web.sh --build-only and ninja -C build screens)"""

import base64
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser_test as bt  # noqa: E402
import devtools  # noqa: E402
import phone_test  # noqa: E402

# DevTools' "Slow 4G" preset: 562.5 ms round trip, 1.6 Mbit/s down and 750 kbit/s up, less 10%.
SLOW_4G = {"offline": False, "latency": 562.5, "downloadThroughput": 1.6 * 1024 * 1024 / 8 * 0.9,
           "uploadThroughput": 750 * 1024 / 8 * 0.9}

CACHED_BYTES = """
caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name).then((cache) =>
  cache.keys().then((requests) => Promise.all(requests.map((r) => cache.match(r).then((m) => m.blob())
    .then((b) => b.size))))))).then((sizes) => sizes.flat().reduce((a, b) => a + b, 0)))
"""


def phone_tab(browser, metrics=phone_test.PORTRAIT):
    tab = browser.new_tab()
    tab.call("Runtime.enable")
    tab.call("Page.enable")
    tab.call("Emulation.setDeviceMetricsOverride", **metrics)
    tab.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    tab.call("Page.addScriptToEvaluateOnNewDocument", source=bt.FRAME_HOOK)
    return tab


def first_intro_frame(tab, intro):
    """Milliseconds from navigation to the first frame showing the intro's upper part."""
    _, _, pixels = intro
    for t, w, h, samples in tab.evaluate("window.__frames") or []:
        if (w, h) != (240, 320):
            continue
        expected = []
        for k in range(48):
            x, y = int((k % 8 + 0.5) * w / 8), int((k // 8 + 0.5) * h / 8)
            expected += pixels[(y * w + x) * 4:(y * w + x) * 4 + 3]
        if max(abs(a - b) for a, b in zip(samples[:144], expected)) <= bt.TOLERANCE:
            return t
    return None


def busy_share(tab, seconds):
    """The main thread's share of time in tasks over the next seconds."""
    tab.call("Performance.enable")

    def task_time():
        return {m["name"]: m["value"] for m in tab.call("Performance.getMetrics")["metrics"]}["TaskDuration"]
    before, start = task_time(), time.monotonic()
    time.sleep(seconds)
    return (task_time() - before) / (time.monotonic() - start)


def loading_time(folder, intro, gzip):
    site = devtools.Site(folder, gzip=gzip)
    browser = devtools.Browser(devtools.find_chromium())
    try:
        tab = phone_tab(browser)
        tab.call("Network.enable")
        tab.call("Network.setCacheDisabled", cacheDisabled=True)
        tab.call("Network.emulateNetworkConditions", **SLOW_4G)
        tab.call("Page.navigate", url=site.url)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            shown = first_intro_frame(tab, intro)
            if shown is not None:
                return shown
            time.sleep(0.25)
        return None
    finally:
        browser.close()
        site.close()


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    folder, screens, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    intro = bt.read_png(os.path.join(screens, "240x320_pocketpc", "02_intro.png"))
    for gzip in (True, False):
        shown = loading_time(folder, intro, gzip)
        print("first intro frame on slow 4G, %s: %s ms" % ("gzipped" if gzip else "as it is",
                                                           "%.0f" % shown if shown else "never"))

    site = devtools.Site(folder)
    browser = devtools.Browser(devtools.find_chromium())
    try:
        for metrics, name in ((phone_test.PORTRAIT, "upright"), (phone_test.LANDSCAPE, "turned")):
            tab = phone_tab(browser, metrics)
            game = bt.Game(tab, site.url)
            game.open()
            shown = game.wait_for_frame(intro if name == "upright" else
                                        bt.read_png(os.path.join(screens, "320x240_pocketpc", "02_intro.png")),
                                        "the intro", region=(0, 0, 240, 200))
            game.leave_intro(shown)
            game.settled()
            time.sleep(2)  # the menu's buttons come to rest
            p = tab.evaluate(phone_test.PLACES)
            x, y, w, h = p["canvas"]
            vw, vh = p["viewport"]
            print("%s: game %dx%d at %s CSS px, %.0f%% of the screen, %.0f%% of its shorter side" % (
                name, p["size"][0], p["size"][1], [round(v, 2) for v in p["canvas"]], 100 * w * h / (vw * vh),
                100 * (w / vw if vw < vh else h / vh)))
            shot = tab.call("Page.captureScreenshot", format="png")["data"]
            path = os.path.join(out, "phone_%s.png" % name)
            with open(path, "wb") as f:
                f.write(base64.b64decode(shot))
            print("  screenshot %s" % path)
            print("  still menu: main thread %.2f%% busy" % (100 * busy_share(tab, 10)))
            tab.evaluate(phone_test.HIDE % "true")
            time.sleep(1)
            tab.evaluate("window.__frames.length = 0")
            print("  hidden tab: main thread %.2f%% busy, %d frames in 10 s" % (
                100 * busy_share(tab, 10), tab.evaluate("window.__frames.length")))
            tab.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True)
            print("  the service worker keeps %d bytes" % tab.evaluate(CACHED_BYTES, await_promise=True))
            browser.close_tab(tab)
            time.sleep(1)
    finally:
        browser.close()
        site.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
