#!/usr/bin/env python3
"""The page's cost on the browser's main thread, in headless Chromium over the DevTools protocol:
the share of wall time the main thread spent in tasks (Performance.getMetrics, TaskDuration) and
the pictures the page put on its canvas, over a stretch of the still intro, the settled main menu
(with sound and music, and with both off) and a game being played. Prints a Markdown table. A benchmark, not a test: nothing fails on a
figure.

usage: web_idle_bench.py SITE_FOLDER [SECONDS]"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_test  # noqa: E402
import devtools  # noqa: E402


def metrics(b):
    return {m["name"]: m["value"] for m in b.call("Performance.getMetrics")["metrics"]}


def stretch(b, seconds, act=None):
    """(main-thread % of the wall time, canvas pictures a second) over the stretch."""
    frames = b.evaluate("window.__frameCount")
    before = metrics(b)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if act:
            act()
        time.sleep(0.35 if act else min(0.5, max(0.0, end - time.monotonic())))
    after = metrics(b)
    wall = after["Timestamp"] - before["Timestamp"]
    busy = after["TaskDuration"] - before["TaskDuration"]
    return 100.0 * busy / wall, (b.evaluate("window.__frameCount") - frames) / wall


# Counts every picture the page puts on its canvas (the test's own hook keeps only the first 200).
COUNT_HOOK = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.__frameCount = 0;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    ++window.__frameCount;
    return put.apply(this, args);
  };
})();
"""


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 20.0
    site = devtools.Site(sys.argv[1])
    chromium = devtools.find_chromium()
    if chromium is None:
        raise SystemExit("no Chromium on PATH (install Debian's chromium, or set TESSAROCK_CHROMIUM)")
    b = devtools.Browser(chromium)
    try:
        version = b.call("Browser.getVersion").get("product")
        b.call("Runtime.enable")
        b.call("Page.enable")
        b.call("Performance.enable", timeDomain="threadTicks")
        b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        b.call("Page.addScriptToEvaluateOnNewDocument", source=browser_test.FRAME_HOOK)
        b.call("Page.addScriptToEvaluateOnNewDocument", source=COUNT_HOOK)
        game = browser_test.Game(b, site.url)
        game.open()
        time.sleep(2)
        rows = [("still intro",) + stretch(b, seconds)]
        game.leave_intro(game.settled())
        time.sleep(3)
        rows.append(("settled main menu",) + stretch(b, seconds))
        menu = game.settled()
        # The two switches (the rows below START): what the page costs besides the mixing, which
        # stops when neither sound nor music can be heard.
        for y in (117, 142):
            game.act_until(lambda: game.tap(120, y), game.changed_from(menu, (0, y - 12, menu[0], y + 12)), "off")
            time.sleep(2)
            menu = game.settled()
        time.sleep(1)
        rows.append(("settled main menu, sound and music off",) + stretch(b, seconds))
        for y in (117, 142):
            game.tap(120, y)
            time.sleep(1)
        time.sleep(2)
        menu = game.settled()
        game.act_until(lambda: game.tap(120, 92), game.changed_from(menu, (0, 0, menu[0], menu[1])), "START")
        time.sleep(3)
        rows.append(("playing (taps ~3/s)",) + stretch(b, seconds, lambda: game.tap(120, 120)))
        print("%s, headless, %.0f s a stretch; main thread: Performance.getMetrics TaskDuration over wall time"
              % (version, seconds))
        print()
        print("| page | main thread (% of wall time) | canvas pictures a second |")
        print("| --- | --- | --- |")
        for name, busy, pictures in rows:
            print("| %s | %.2f | %.1f |" % (name, busy, pictures))
    finally:
        b.close()
        site.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
