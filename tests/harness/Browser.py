"""The built page in Debian's Chromium, as the page's suites open it: served
on 127.0.0.1 from its folder, in a real window on a private desktop
(Desktop.py), with the page put on the accessibility bus and a fresh
profile that fetches nothing of its own.

    server, url = serve(site)
    chromium = open_page(desktop, url)    # a Popen, ended with the run
    ...
    server.shutdown()
"""

import functools
import http.server
import os
import threading

LANGUAGE = "ru-RU"  # the browser's first language: the page's decimal separator


class _Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(site):
    """An HTTP server of the folder on a free port, and the page's address."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(_Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/index.html" % server.server_address[1]


def open_page(desktop, url, env=None, size=(640, 480)):
    """Chromium showing the page alone in its window (as the app Chromium
    offers to install), its log in the scratch folder."""
    # Chromium joins the accessibility bus only when told that assistive
    # technology is in use.
    env = dict(env or desktop.env, ACCESSIBILITY_ENABLED="1")
    args = ["chromium", "--no-first-run", "--disable-gpu", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--force-renderer-accessibility",
            "--user-data-dir=%s" % os.path.join(desktop.scratch, "profile"),
            "--lang=" + LANGUAGE, "--accept-lang=" + LANGUAGE, "--window-size=%d,%d" % size]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium's sandbox refuses root
    log = open(os.path.join(desktop.scratch, "chromium.log"), "wb")
    return desktop.processes.start(args + ["--app=" + url], stdout=log, stderr=log, env=env)


if __name__ == "__main__":
    raise SystemExit("a module of the page's suites")
