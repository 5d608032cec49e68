#!/usr/bin/python3
"""The page as a whole: what it loads and from where, what it keeps, that it works offline and
installs, and what it tells assistive technology.

  shell_test.py PAGE_FOLDER [unittest options]"""

import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Browser, PageServer, wait_for  # noqa: E402

TITLE = os.environ.get("PAVIK_APPLICATION_TITLE", "")


def opened(driver):
    return driver.execute_script("const f = document.getElementById('Form1'); return !!f && !f.hidden")


def convert_1000(driver):
    ActionChains(driver).send_keys("1000", Keys.ENTER, Keys.ENTER).perform()
    return driver.execute_script("return document.getElementById('Form1-Edit2').value")


class Shell(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(harness.FOLDER)
        cls.browser = Browser("it-IT")
        cls.driver = cls.browser.driver
        cls.driver.get(cls.server.address)
        wait_for(lambda: opened(cls.driver), what="the converter window")
        wait_for(lambda: cls.driver.execute_script("return !!navigator.serviceWorker.controller"),
                 what="the service worker")

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def test_1_everything_comes_from_the_pages_own_origin_and_nothing_breaks_its_policy(self):
        self.driver.refresh()
        wait_for(lambda: opened(self.driver))
        self.assertEqual(convert_1000(self.driver), "0,52")
        urls = self.browser.requested_urls()
        self.assertTrue(any(url.endswith(".wasm") for url in urls), urls)
        # The browser's own pages (its first new tab, chrome://) are not the page's requests.
        network = [url for url in urls if url.split(":", 1)[0] in ("http", "https", "ws", "wss", "ftp")]
        foreign = [url for url in network if not url.startswith(self.server.origin + "/")]
        self.assertEqual(foreign, [])
        messages = self.browser.console()
        self.assertEqual([m for m in messages if "Content Security Policy" in m or "Content-Security-Policy" in m], [])
        self.assertEqual([m for m in messages if "SEVERE" in m or "Uncaught" in m], [])
        policy = self.js("return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        self.assertIn("default-src 'self'", policy)
        self.assertIn("'wasm-unsafe-eval'", policy)
        self.assertNotIn("'unsafe-eval'", policy)
        self.assertNotIn("'unsafe-inline'", policy)
        self.assertEqual(self.js("return document.querySelectorAll('script:not([src])').length"), 0)

    def test_2_no_cookie_and_no_storage_but_the_workers_cache(self):
        self.assertEqual(self.js("return document.cookie"), "")
        self.assertEqual(self.js("return localStorage.length + sessionStorage.length"), 0)
        self.assertEqual(self.js("return indexedDB.databases().then(d => d.length)"), 0)
        caches = self.js("return caches.keys()")
        self.assertEqual(len(caches), 1, caches)
        self.assertTrue(caches[0].startswith("pavik-"))

    def test_3_installable_with_the_programs_icons(self):
        errors = self.browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
        self.assertEqual(errors, [])
        manifest = self.browser.cdp("Page.getAppManifest")
        self.assertEqual(manifest.get("errors", []), [])
        self.assertIn(TITLE, manifest["data"])
        self.assertEqual(self.js("return document.title"), TITLE)

    def test_4_the_accessibility_tree_names_the_fields_windows_and_live_region(self):
        tree = self.browser.cdp("Accessibility.getFullAXTree")["nodes"]

        def named(role):
            return [" ".join(str(n.get("name", {}).get("value", "")).split())
                    for n in tree if n.get("role", {}).get("value") == role and not n.get("ignored")]

        self.assertIn("Importo da convertire:", named("textbox"))
        self.assertIn("Euro", named("textbox"), "the result is named by its unit")
        self.assertIn("Lire <-> Euro", named("dialog"))
        self.assertIn("Lire -> Euro", named("button"))
        self.assertIn("File", named("menuitem"))
        self.assertIn("Info", named("menuitem"))
        live = [n for n in tree
                if any(p["name"] == "live" and p["value"]["value"] == "polite" for p in n.get("properties", []))]
        self.assertTrue(live, "a polite live region")
        # A new result is announced there, as one number without group marks or currency
        # symbol, and its unit.
        ActionChains(self.driver).send_keys("1", Keys.TAB, Keys.TAB, Keys.ENTER).perform()
        wait_for(lambda: self.js("return document.getElementById('announce').textContent") == "1936 Lire",
                 what="the announcement")
        ActionChains(self.driver).send_keys("+INF", Keys.ENTER, Keys.ENTER).perform()
        tree = self.browser.cdp("Accessibility.getFullAXTree")["nodes"]
        self.assertIn(TITLE, named("alertdialog"))
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()

    def test_5_after_the_server_is_stopped_a_reload_still_converts(self):
        self.server.stop()
        self.driver.refresh()
        wait_for(lambda: opened(self.driver), what="the page from the cache")
        self.assertEqual(convert_1000(self.driver), "0,52")


if __name__ == "__main__":
    harness.main()
