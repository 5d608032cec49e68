#!/usr/bin/env python3
"""Sends the locale service's PropertiesChanged signal on a bus, as the service would.

    locale_signal.py ADDRESS [--as-service]

With --as-service the sender first takes the service's bus name, as the real service does;
without it the signal comes from a client like any other. The name goes with the process.
"""
import sys
import warnings

warnings.filterwarnings("ignore")
import gi  # noqa: E402

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.locale1"

flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
         | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
bus = Gio.DBusConnection.new_for_address_sync(sys.argv[1], flags, None, None)
if "--as-service" in sys.argv[2:]:
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (NAME, 0)), None,
                          Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != 1:
        sys.exit("the service's name is taken")
bus.emit_signal(None, "/org/freedesktop/locale1", "org.freedesktop.DBus.Properties",
                "PropertiesChanged", GLib.Variant("(sa{sv}as)", (NAME, {}, ["Locale"])))
bus.flush_sync(None)
