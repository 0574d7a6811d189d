#!/usr/bin/python3
"""Builds the user's guide as a page: guide.html and the pictures it shows, in one folder.

    guide.py SOURCE.md OUTPUT_FOLDER [--policy]

The text is docs/使用说明.md, turned into HTML by Debian's python3-markdown (the tables
extension for its tables, toc for the headings' anchors). Each picture it names must be a
file beside the source; it is copied beside the page, which names it by the same relative
name, with its size, so that nothing moves as pictures arrive. Links may leave the page only
for its own headings or for http(s) addresses. The style is one inline sheet in the system's
faces (the guide needs no bundled font). --policy adds the site's Content-Security-Policy
(nothing but the folder's pictures and that sheet, by its hash); the desktop's copy, opened
from disk in whatever browser the user has, goes without, as a browser may count file: as
no origin of its own.
"""
import base64
import hashlib
import html
import os
import re
import shutil
import struct
import sys

import markdown

STYLE = """body{margin:0;background:#fff;color:#1a1a1a;font:16px/1.7 system-ui,"Noto Sans CJK SC",\
"Microsoft YaHei","PingFang SC",sans-serif}
main{max-width:46em;margin:0 auto;padding:1em 1.25em 3em}
h1{font-size:1.6em;border-bottom:2px solid #2b7a78;padding-bottom:.2em}
h2{font-size:1.3em;margin-top:1.8em;border-bottom:1px solid #ccc}
h3{font-size:1.1em;margin-top:1.4em}
a{color:#0b5cad}
img{max-width:100%;height:auto;border:1px solid #ccc}
table{border-collapse:collapse;display:block;overflow-x:auto;margin:1em 0}
th,td{border:1px solid #bbb;padding:.3em .6em;text-align:left;vertical-align:top}
th{background:#eef4f4}
code,kbd{font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:.9em;background:#f2f2f2;\
padding:0 .25em;border-radius:3px}
blockquote{margin:1em 0;padding:.2em 1em;border-left:4px solid #2b7a78;background:#f4f8f8}
@media print{main{max-width:none}a{color:inherit}}"""


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("guide.py: %s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def main():
    args = [a for a in sys.argv[1:] if a != "--policy"]
    if len(args) != 2:
        print(__doc__)
        return 2
    source, output = args
    with open(source, encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(text, extensions=["tables", "toc"], output_format="html")
    folder = os.path.dirname(os.path.abspath(source))
    os.makedirs(output, exist_ok=True)

    def picture(match):
        name = html.unescape(match.group(2))
        if "/" in name or "\\" in name or ":" in name or not name.endswith(".png"):
            raise SystemExit("guide.py: picture %r must be a PNG beside %s" % (name, source))
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            raise SystemExit("guide.py: picture %r is missing" % name)
        shutil.copyfile(path, os.path.join(output, name))
        width, height = png_size(path)
        return '%s width="%d" height="%d" loading="lazy"' % (match.group(0), width, height)

    body = re.sub(r'<img([^>]*?) src="([^"]*)"', picture, body)
    for href in re.findall(r'<a [^>]*href="([^"]*)"', body):
        if not (href.startswith("#") or href.startswith("https://") or href.startswith("http://")):
            raise SystemExit("guide.py: link %r would lead out of the guide" % href)
    titles = re.findall(r"<h1[^>]*>(.*?)</h1>", body)
    if len(titles) != 1:
        raise SystemExit("guide.py: the guide needs one title (#), not %d" % len(titles))
    title = re.sub(r"<[^>]+>", "", titles[0])

    policy = ""
    if "--policy" in sys.argv[1:]:
        digest = base64.b64encode(hashlib.sha256(STYLE.encode()).digest()).decode()
        policy = ('<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; '
                  "img-src 'self'; style-src 'sha256-%s'; base-uri 'none'; form-action 'none'\">\n"
                  % digest)
    page = ('<!DOCTYPE html>\n<html lang="zh-CN">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            "%s<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n<main>\n%s\n</main>\n"
            "</body>\n</html>\n" % (policy, title, STYLE, body))
    with open(os.path.join(output, "guide.html"), "w", encoding="utf-8") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
