"""What the page's tests and benchmark share: the page served on 127.0.0.1 by tools/serve-web,
and Debian's Chromium, headless, driven by Selenium through chromedriver with a profile of its
own (so that no service worker or cache of another run is found)."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVE = os.path.join(ROOT, "tools", "serve-web")


class PageServer:
    """tools/serve-web on a free port of 127.0.0.1, stopped with stop()."""

    def __init__(self, folder):
        env = dict(os.environ, PAVIK_WEB_QUIET="1", PAVIK_WEB_PORT="0")
        self.process = subprocess.Popen([SERVE, folder], stdout=subprocess.PIPE, env=env, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith("http://127.0.0.1:"):
            self.stop()
            raise RuntimeError("serve-web printed no address: %r" % self.address)
        self.origin = self.address.rstrip("/")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


class Browser:
    """Chromium with a fresh profile; `language` becomes its preferred language."""

    def __init__(self, language="it-IT", cache=True):
        self.profile = tempfile.mkdtemp(prefix="pavik-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--user-data-dir=" + self.profile, "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--disable-default-apps", "--window-size=800,600",
                         "--lang=" + language):
            options.add_argument(argument)
        if not cache:
            options.add_argument("--disk-cache-size=1")
        options.add_experimental_option("prefs", {"intl.accept_languages": language})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        env = dict(os.environ, LANGUAGE=language.replace("-", "_"))
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver", env=env),
                                       options=options)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, arguments=None):
        return self.driver.execute_cdp_cmd(command, arguments or {})

    def requested_urls(self):
        """Every URL the page asked for since the last call, from the performance log."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def console(self):
        return [entry["message"] for entry in self.driver.get_log("browser")]


def wait_for(condition, timeout=20, step=0.05, what="the page"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for %s" % what)
        time.sleep(step)


# The page's folder, the first argument of a test script (set by main()).
FOLDER = None


def main():
    """Runs the calling script's tests on the page folder named by its first argument."""
    global FOLDER
    FOLDER = sys.argv.pop(1)
    unittest.main(module="__main__", verbosity=2)
