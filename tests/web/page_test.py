#!/usr/bin/python3
"""The page in Chromium, driven from the keyboard and the mouse as a user would.

  page_test.py PAGE_FOLDER [unittest options]

The application title comes from the build (PAVIK_APPLICATION_TITLE), like every other fact."""

import math
import os
import re
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Browser, PageServer, wait_for  # noqa: E402

TITLE = os.environ.get("PAVIK_APPLICATION_TITLE", "")


class PageCase(unittest.TestCase):
    """One server and one browser for the class; each test opens the page afresh."""

    language = "it-IT"

    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(harness.FOLDER)
        cls.browser = Browser(cls.language)
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.stop()

    def open(self, query=""):
        self.driver.get(self.server.address + query)
        wait_for(lambda: self.js("return !!document.getElementById('Form1') && "
                                 "!document.getElementById('Form1').hidden"),
                 what="the converter window")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def value(self, id):
        return self.js("return document.getElementById(arguments[0]).value", id)

    def text(self, id):
        return self.js("return document.getElementById(arguments[0]).textContent", id)

    def selection(self):
        return self.js("const e = document.activeElement; return [e.selectionStart, e.selectionEnd, e.value.length]")

    def convert(self, amount, direction="lire"):
        """Types the amount into the focused field and converts it from the keyboard alone."""
        self.keys(amount, Keys.ENTER)
        if direction == "lire":
            self.keys(Keys.ENTER)
        else:
            self.keys(Keys.TAB, Keys.ENTER)


class ConverterWindow(PageCase):
    def test_first_shown_the_amount_field_has_the_focus_with_its_zero_selected(self):
        self.open()
        self.assertEqual(self.js("return document.title"), TITLE)
        self.assertEqual(self.focused(), "Form1-Edit1")
        self.assertEqual(self.selection(), [0, 1, 1])
        self.assertEqual(self.js("return document.querySelector('#Form1-caption span').textContent"),
                         "Lire <-> Euro")
        self.assertEqual(self.value("Form1-Edit2"), "0")
        self.assertTrue(self.js("return document.getElementById('Form1-Edit2').disabled"))

    def test_enter_enter_converts_lire_to_euro_and_hands_the_amount_back_selected(self):
        self.open()
        self.keys("1000", Keys.ENTER)
        self.assertEqual(self.focused(), "Form1-Button1", "Enter in the amount field moves on")
        self.assertEqual(self.value("Form1-Edit2"), "0", "Enter in the field does not convert")
        self.assertTrue(self.js("return document.getElementById('Form1-Button1').classList.contains('default')"))
        self.keys(Keys.ENTER)
        self.assertEqual(self.value("Form1-Edit2"), "0,52")
        self.assertEqual(self.text("Form1-Label2"), "Euro")
        self.assertEqual(self.focused(), "Form1-Edit1")
        self.assertEqual(self.selection(), [0, 4, 4])

    def test_euro_to_lire_from_the_keyboard_with_tab_arrows_and_space(self):
        self.open()
        self.keys("1", Keys.TAB, Keys.TAB)
        self.assertEqual(self.focused(), "Form1-Button2")
        self.keys(Keys.ENTER)
        self.assertEqual(self.value("Form1-Edit2"), "1.936 €")
        self.assertEqual(self.text("Form1-Label2"), "Lire")
        # Enter in the field, an arrow to the other button, Space clicks it.
        self.keys("2000", Keys.ENTER, Keys.ARROW_RIGHT)
        self.assertEqual(self.focused(), "Form1-Button2")
        self.keys(Keys.SPACE)
        self.assertEqual(self.value("Form1-Edit2"), "3.872.540 €")
        self.assertEqual(self.focused(), "Form1-Edit1")

    def test_tab_cycles_within_the_window_and_arrows_skip_the_result_field(self):
        self.open()
        order = []
        for _ in range(4):
            self.keys(Keys.TAB)
            order.append(self.focused())
        self.assertEqual(order, ["Form1-Button1", "Form1-Button2", "Form1-Edit1", "Form1-Button1"])
        self.chord(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.focused(), "Form1-Edit1")
        self.chord(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.focused(), "Form1-Button2")
        self.keys(Keys.ARROW_DOWN)
        self.assertEqual(self.focused(), "Form1-Edit1", "past the last button: the field")
        self.keys(Keys.TAB, Keys.ARROW_LEFT)
        self.assertEqual(self.focused(), "Form1-Edit1")
        self.keys(Keys.TAB, Keys.ESCAPE)
        self.assertEqual(self.focused(), "Form1-Button1", "Esc does nothing")
        # Enter with Shift on a button does not click it.
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ENTER).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.value("Form1-Edit2"), "0")

    def test_a_click_focuses_the_button_then_converts(self):
        self.open()
        self.keys("1936.27")
        self.driver.find_element(By.ID, "Form1-Button1").click()
        self.assertEqual(self.value("Form1-Edit2"), "1")
        self.assertEqual(self.focused(), "Form1-Edit1")

    def test_infinity_opens_the_error_box_and_keeps_the_old_result(self):
        self.open()
        self.convert("1", "euro")
        self.assertEqual(self.text("Form1-Label2"), "Lire")
        self.keys("+INF", Keys.ENTER, Keys.ENTER)
        self.assertTrue(self.js("return document.getElementById('error-box').open"))
        self.assertEqual(self.text("error-caption"), TITLE)
        self.assertEqual(self.text("error-text"), "Invalid floating point operation.")
        self.assertEqual(self.text("Form1-Label2"), "Euro", "the unit was already set")
        self.assertEqual(self.value("Form1-Edit2"), "1.936 €", "the result field keeps its text")
        self.assertEqual(self.focused(), "error-ok")
        self.assertTrue(self.js("return document.querySelector('dialog:modal') !== null"),
                        "the box is modal")
        self.keys(Keys.ENTER)
        self.assertFalse(self.js("return document.getElementById('error-box').open"))
        self.assertEqual(self.focused(), "Form1-Button1", "the focus stays on the clicked button")

    def test_a_pasted_megabyte_converts_as_its_first_32767_characters(self):
        self.open()
        # "1e" and a million zeros and "5": the exponent's last digit is never reached.
        field = self.driver.find_element(By.ID, "Form1-Edit1")
        self.js("const e = arguments[0]; e.value = '1e' + '0'.repeat(1000000) + '5';"
                "e.dispatchEvent(new InputEvent('input'));", field)
        self.keys(Keys.ENTER, Keys.TAB, Keys.ENTER)
        self.assertEqual(self.value("Form1-Edit2"), "1.936 €")
        self.assertEqual(len(self.value("Form1-Edit1")), 1000003, "the amount field is unchanged")


class MenuAndInfo(PageCase):
    def info_visible(self):
        return self.js("return !document.getElementById('Info').hidden")

    def test_info_shows_hides_and_comes_back_where_it_was(self):
        self.open()
        self.assertFalse(self.info_visible())
        self.chord(Keys.ALT, "i")
        self.assertTrue(self.info_visible())
        self.assertEqual(self.focused(), "Info-BitBtn1")
        self.assertEqual(self.js("return document.querySelector('#Info-caption span').textContent"), "Info")
        place = self.js("const r = document.getElementById('Info').getBoundingClientRect(); return [r.x, r.y]")
        self.keys(Keys.ENTER)
        self.assertFalse(self.info_visible(), "Enter right after the window is shown hides it")
        self.assertEqual(self.focused(), "Form1-Edit1", "the converter window is active again")
        self.driver.find_element(By.ID, "Form1-About1").click()
        self.assertTrue(self.info_visible())
        self.assertEqual(self.js("const r = document.getElementById('Info').getBoundingClientRect(); return [r.x, r.y]"),
                         place)
        # Info chosen again while shown: still one window, in front.
        self.driver.find_element(By.ID, "Form1-caption").click()  # the converter window in front
        self.assertGreater(int(self.js("return document.getElementById('Form1').style.zIndex")),
                           int(self.js("return document.getElementById('Info').style.zIndex")))
        self.driver.find_element(By.ID, "Form1-Edit1").send_keys(Keys.ALT + "i")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "section#Info")), 1)
        self.assertGreater(int(self.js("return document.getElementById('Info').style.zIndex")),
                           int(self.js("return document.getElementById('Form1').style.zIndex")))
        self.driver.find_element(By.CSS_SELECTOR, "#Info .close").click()
        self.assertFalse(self.info_visible(), "closing hides it")
        self.assertTrue(self.js("return !document.getElementById('Form1').hidden"))

    def test_the_ok_button_shows_the_check_mark_as_its_description_draws_it(self):
        # The picture is the build's drawing of the one description (forms/ok_glyph.h); here
        # the browser's rendering of it, at the size it is shown, is held against its outline:
        # a pixel well inside is the mark's colour, one well outside is clear.
        with open(os.path.join(harness.FOLDER, "ok-glyph.svg"), encoding="utf-8") as f:
            svg = f.read()
        size = int(re.search(r'width="(\d+)"', svg).group(1))
        self.assertEqual(re.search(r'viewBox="([^"]*)"', svg).group(1),
                         "-0.5 -0.5 %d %d" % (size, size), "a point is the centre of its pixel")
        polygons = re.findall(r'<polygon points="([^"]*)" fill="#(\w{6})"', svg)
        self.assertEqual(len(polygons), 1, "the enabled mark is one layer")
        outline = [tuple(int(v) for v in point.split(",")) for point in polygons[0][0].split()]
        fill = [int(polygons[0][1][i:i + 2], 16) for i in (0, 2, 4)]

        self.open()
        self.chord(Keys.ALT, "i")
        glyph = "document.querySelector('#Info-BitBtn1 img')"
        wait_for(lambda: self.js("return %s.complete" % glyph), what="the glyph")
        self.assertEqual(self.js("const r = %s.getBoundingClientRect(); return [r.width, r.height]"
                                 % glyph), [size, size])
        pixels = self.js("const image = %s; const canvas = document.createElement('canvas');"
                         "canvas.width = canvas.height = arguments[0];"
                         "const context = canvas.getContext('2d'); context.drawImage(image, 0, 0);"
                         "return Array.from(context.getImageData(0, 0, arguments[0], arguments[0]).data)"
                         % glyph, size)

        def depth(x, y):
            """The distance of (x, y) from the outline, positive inside."""
            inside, nearest = False, math.inf
            for (ax, ay), (bx, by) in zip(outline, outline[1:] + outline[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    inside = not inside
                dx, dy = bx - ax, by - ay
                t = min(1, max(0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                nearest = min(nearest, math.hypot(x - ax - t * dx, y - ay - t * dy))
            return nearest if inside else -nearest

        band = 1.25  # the edge line's half pixel and a smoothed pixel's half diagonal
        solid = clear = 0
        for y in range(size):
            for x in range(size):
                r, g, b, a = pixels[(y * size + x) * 4:(y * size + x) * 4 + 4]
                where = depth(x, y)
                if where >= band:
                    solid += 1
                    self.assertEqual(([r, g, b], a), (fill, 255), "(%d, %d) inside" % (x, y))
                elif where <= -band:
                    clear += 1
                    self.assertEqual(a, 0, "(%d, %d) outside" % (x, y))
        self.assertGreater(solid, 0)
        self.assertGreater(clear, 0)

    def test_file_esci_ends_the_session(self):
        self.open()
        self.chord(Keys.ALT, "f")
        self.assertTrue(self.js("return !document.querySelector('#Form1 .menu').hidden"))
        self.assertEqual(self.focused(), "Form1-Esci1")
        self.keys("e")
        wait_for(lambda: self.js("return !document.getElementById('ended').hidden"), what="the end")
        self.assertTrue(self.js("return document.getElementById('desk').hidden"))

    def test_escape_closes_the_menu_and_gives_the_focus_back(self):
        self.open()
        self.keys("12")
        self.chord(Keys.ALT, "f")
        self.keys(Keys.ESCAPE)
        self.assertTrue(self.js("return document.querySelector('#Form1 .menu').hidden"))
        self.assertEqual(self.focused(), "Form1-Edit1")
        self.assertEqual(self.value("Form1-Edit1"), "12")


class RegionalSettings(PageCase):
    """The results in the layouts of each language's Intl, with its region's own currency."""

    CASES = [
        # locale, 1000 lire in euro, 1234567 euro in lire, -1 euro in lire
        ("it-IT", "0,52", "2.390.455.045 €", "-1.936 €"),
        ("de-DE", "0,52", "2.390.455.045 €", "-1.936 €"),
        ("fr-FR", "0,52", "2,390,455,045 €", "-1,936 €"),  # U+202F groups: not one byte
        ("en-US", "0.52", "$2,390,455,045", "-$1,936"),
    ]

    def test_results_under_each_locale(self):
        for locale, euro, lire, negative in self.CASES:
            with self.subTest(locale=locale):
                self.open("?locale=" + locale)
                self.convert("1000")
                self.assertEqual(self.value("Form1-Edit2"), euro)
                self.convert("1234567", "euro")
                self.assertEqual(self.value("Form1-Edit2"), lire)
                self.convert("-1", "euro")
                self.assertEqual(self.value("Form1-Edit2"), negative)

    def test_a_change_of_the_browsers_languages_takes_effect_at_the_next_conversion(self):
        self.open()
        self.convert("1000")
        self.assertEqual(self.value("Form1-Edit2"), "0,52")
        self.browser.cdp("Network.setUserAgentOverride",
                         {"userAgent": self.js("return navigator.userAgent"),
                          "acceptLanguage": "en-US"})
        self.js("window.dispatchEvent(new Event('languagechange'))")
        self.assertEqual(self.value("Form1-Edit2"), "0,52", "the shown text keeps its marks")
        self.convert("1000")
        self.assertEqual(self.value("Form1-Edit2"), "0.52")


class EnglishBrowser(PageCase):
    language = "en-US"

    def test_the_browsers_own_language_gives_the_settings(self):
        self.open()
        self.convert("1000")
        self.assertEqual(self.value("Form1-Edit2"), "0.52")
        self.convert("1", "euro")
        self.assertEqual(self.value("Form1-Edit2"), "$1,936")
        self.assertEqual(self.js("return document.documentElement.lang"), "it", "the page stays Italian")


if __name__ == "__main__":
    harness.main()
