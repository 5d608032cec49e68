#!/usr/bin/python3
"""Listens on the accessibility bus as a screen reader does and prints what it would speak.

    a11y_listen.py PID

Prints one line per change of an object's description in process PID while that object has
the focus (the change that screen readers speak at once):
description<TAB>name of the object, flushed at once. Runs until it is killed; prints "ready"
first, once it listens.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def main():
    pid = int(sys.argv[1])

    def on_event(event):
        try:
            source = event.source
            if source.get_process_id() != pid:
                return
            if not source.get_state_set().contains(Atspi.StateType.FOCUSED):
                return
            description = event.any_data if isinstance(event.any_data, str) else ""
            description = description or source.get_description() or ""
            if description:
                print("%s\t%s" % (description, source.get_name() or ""), flush=True)
        except Exception:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:property-change:accessible-description")
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
