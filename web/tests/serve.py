#!/usr/bin/python3
"""Serves a folder on 127.0.0.1 for the page's tests as a static host does: gzip-compressed
where the browser accepts it, revalidated at every load (no-cache), so that what the test
asks of the server applies to every load. Prints "port N" first.

    serve.py FOLDER

The test can hold files back, to stand for a slow or broken link:
    GET /.hold?files=pelmora.js,page.js&seconds=S&status=503
answers those files S seconds after they are asked for (released sooner by the next
/.hold), with that status (200 by default); GET /.hold alone ends the hold.
"""
import gzip
import http.server
import os
import sys
import threading
import time
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
         ".json": "application/json", ".webmanifest": "application/manifest+json",
         ".wasm": "application/wasm", ".woff2": "font/woff2", ".png": "image/png",
         ".jpg": "image/jpeg"}
# Compressed as a static host compresses: text and WebAssembly, not what is compressed already.
COMPRESSED = {".html", ".js", ".css", ".json", ".webmanifest", ".wasm"}

changed = threading.Condition()
hold = None  # (file names, seconds, status), or None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        global hold
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/.hold":
            query = urllib.parse.parse_qs(url.query)
            with changed:
                hold = (set(query["files"][0].split(",")), float(query.get("seconds", ["0"])[0]),
                        int(query.get("status", ["200"])[0])) if "files" in query else None
                changed.notify_all()
            return self.answer(204, b"", None)
        name = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        status = 200
        with changed:
            rule = hold
            if rule and os.path.basename(name) in rule[0]:
                end = time.monotonic() + rule[1]
                while hold is rule and time.monotonic() < end:
                    changed.wait(end - time.monotonic())
                status = rule[2] if hold is rule else 200
        path = os.path.join(FOLDER, name)
        if status != 200 or ".." in name.split("/") or not os.path.isfile(path):
            return self.answer(status if status != 200 else 404, b"", None)
        with open(path, "rb") as f:
            body = f.read()
        extension = os.path.splitext(name)[1]
        encoding = None
        if extension in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", ""):
            body, encoding = gzip.compress(body, 9, mtime=0), "gzip"
        self.answer(200, body, TYPES.get(extension, "application/octet-stream"), encoding)

    def answer(self, status, body, kind, encoding=None):
        self.send_response(status)
        if kind:
            self.send_header("Content-Type", kind)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


if __name__ == "__main__":
    FOLDER = os.path.abspath(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("port %d" % server.server_address[1], flush=True)
    server.serve_forever()
