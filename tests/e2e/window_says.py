"""Tells whether a window on the desktop shows a text, as a screen reader reads it.

Usage: window_says.py TITLE TEXT

Walks the accessibility (AT-SPI) tree of every application on the session's
accessibility bus and exits with 0 when a window named TITLE holds an object
whose name or text is TEXT, with 1 when none does.
"""

import sys

import dbus

from window_tree import ACCESSIBLE, PROPERTIES, accessibility_bus, children

TEXT = "org.a11y.atspi.Text"


def shown_texts(bus, node):
    """The name and the text of the object and of everything inside it."""
    name, path = node
    item = bus.get_object(name, path)
    yield str(item.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
    try:
        yield str(item.GetText(0, -1, dbus_interface=TEXT))
    except dbus.DBusException:
        pass  # not a text object
    for child in children(bus, node):
        yield from shown_texts(bus, child)


def main(title, text):
    bus = accessibility_bus()
    desktop = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    for application in children(bus, desktop):
        for window in children(bus, application):
            texts = shown_texts(bus, window)
            if next(texts) == title and text in texts:
                return 0
    return 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
