#!/usr/bin/env python3
"""Serves the web site folder on 127.0.0.1, as any static server would: the right types (also
.wasm, .data and .webmanifest), and the gzipped twin the build wrote beside a file when the
browser accepts gzip. The page asks every file again on each visit (no-cache), so a new build is
seen at once and the service worker decides what is kept.

usage: site_server.py FOLDER [PORT]   (PORT 0 takes a free one; default 8000)"""

import functools
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """gzip: whether a twin may be sent; quiet: no request log."""

    gzip = True
    quiet = False
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        twin = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (self.gzip and accepts and os.path.isfile(path) and os.path.isfile(twin)):
            return super().send_head()
        try:
            f = open(twin, "rb")
        except OSError:
            return super().send_head()
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        if not self.quiet:
            super().log_message(*args)


def make_server(folder, port=0, gzip=True, quiet=False):
    handler = type("Handler", (SiteHandler,), {"gzip": gzip, "quiet": quiet})
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(handler, directory=folder))


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    server = make_server(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 8000)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
