#!/usr/bin/python3
"""A round trip through the window manager: true once the manager has handled every request
that reached it before this one.

A window of its own, never mapped, asks the manager for its frame extents (_NET_REQUEST_FRAME_EXTENTS,
a client message to the root window); the manager answers by setting _NET_FRAME_EXTENTS on it.
The manager reads its requests in the order the X server delivers them, so once the answer is
there, the key presses, clicks and client messages sent before have been handled. Exits 0 on
the answer, 1 when none came within the seconds given (10 unless told), 2 without a display.
"""
import ctypes
import ctypes.util
import select
import sys
import time

x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
    [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XConnectionNumber.argtypes = [ctypes.c_void_p]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class PropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                ("time", ctypes.c_ulong), ("state", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("property", PropertyEvent),
                ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE, PROPERTY_NOTIFY = 33, 28
PROPERTY_CHANGE_MASK = 1 << 22
SUBSTRUCTURE_MASKS = (1 << 19) | (1 << 20)  # redirect and notify: how a manager hears the root


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    display = x.XOpenDisplay(None)
    if not display:
        return 2
    root = x.XDefaultRootWindow(display)
    window = x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    x.XSelectInput(display, window, PROPERTY_CHANGE_MASK)
    extents = x.XInternAtom(display, b"_NET_FRAME_EXTENTS", 0)
    request = Event()
    request.client.type = CLIENT_MESSAGE
    request.client.window = window
    request.client.message_type = x.XInternAtom(display, b"_NET_REQUEST_FRAME_EXTENTS", 0)
    request.client.format = 32
    x.XSendEvent(display, root, 0, SUBSTRUCTURE_MASKS, ctypes.byref(request))
    x.XFlush(display)
    deadline = time.monotonic() + seconds
    answered = False
    event = Event()
    while not answered:
        while not answered and x.XPending(display):
            x.XNextEvent(display, ctypes.byref(event))
            answered = (event.type == PROPERTY_NOTIFY and event.property.window == window and
                        event.property.atom == extents)
        left = deadline - time.monotonic()
        if answered or left <= 0:
            break
        select.select([x.XConnectionNumber(display)], [], [], left)
    x.XDestroyWindow(display, window)
    x.XCloseDisplay(display)
    return 0 if answered else 1


sys.exit(main())
