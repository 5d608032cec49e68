#!/usr/bin/python3
# maximize_flash.py WINDOW REQUEST COUNT: sends COUNT EWMH requests (REQUEST "maximize" or
# "fullscreen") to the window and, from its ConfigureNotify events, times how long the manager
# took to make it full size (the peer: the manager's own reaction) and how long it then stayed
# so before the program had it back at its size (the flash). Prints the medians in ms.
import statistics
import sys
import time

from Xlib import X, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
request, count = sys.argv[2], int(sys.argv[3])
window.change_attributes(event_mask=X.StructureNotifyMask)
root = d.screen().root
state = d.intern_atom("_NET_WM_STATE")
atoms = ([d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"), d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")]
         if request == "maximize" else [d.intern_atom("_NET_WM_STATE_FULLSCREEN"), 0])
geometry = window.get_geometry()
normal = (geometry.width, geometry.height)


def next_size(deadline):
    while time.monotonic() < deadline:
        while d.pending_events():
            event = d.next_event()
            if event.type == X.ConfigureNotify and not event.send_event:
                return (event.width, event.height)
        time.sleep(0.0005)
    return None


reactions, flashes = [], []
for _ in range(count):
    message = protocol.event.ClientMessage(window=window, client_type=state,
                                           data=(32, [1, atoms[0], atoms[1], 1, 0]))
    sent = time.monotonic()
    root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    d.flush()
    size = next_size(sent + 2)
    if size is None or size == normal:
        print("no full size: the manager refused the request")
        sys.exit(0)
    large = time.monotonic()
    while size is not None and size != normal:
        size = next_size(large + 2)
    if size is None:
        print("still full size after 2 s")
        sys.exit(1)
    reactions.append((large - sent) * 1000)
    flashes.append((time.monotonic() - large) * 1000)
    time.sleep(0.3)
print(f"manager's reaction {statistics.median(reactions):.1f} ms, full size for "
      f"{statistics.median(flashes):.1f} ms (median of {count}; ratio "
      f"{statistics.median(flashes) / statistics.median(reactions):.2f})")
