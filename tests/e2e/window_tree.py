"""Prints what a screen reader finds in a window, one object a line.

Usage: window_tree.py TITLE

Walks the accessibility (AT-SPI) tree of every application on the session's
accessibility bus and, for each window named TITLE, prints every object in
it as the path from the window down to it: "role:name" steps joined by
" > ". The role is the one a screen reader takes, the number GetRole gives,
written as AT-SPI names it ("radio button", "password text"). Exits with 1
when no window is named TITLE. window_says.py takes its way onto the bus
from here.
"""

import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
PROPERTIES = "org.freedesktop.DBus.Properties"

# The AT-SPI roles (AtspiRole) of the objects Zorvan's windows hold.
ROLE_NAMES = {
    7: "check box",
    16: "dialog",
    29: "label",
    39: "panel",
    40: "password text",
    43: "push button",
    44: "radio button",
    61: "text",
}


def accessibility_bus():
    session = dbus.SessionBus()
    launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
    return dbus.bus.BusConnection(launcher.GetAddress(dbus_interface="org.a11y.Bus"))


def children(bus, node):
    name, path = node
    return bus.get_object(name, path).GetChildren(dbus_interface=ACCESSIBLE)


def step(bus, node):
    name, path = node
    item = bus.get_object(name, path)
    role = int(item.GetRole(dbus_interface=ACCESSIBLE))
    name = str(item.Get(ACCESSIBLE, "Name", dbus_interface=PROPERTIES))
    return ROLE_NAMES.get(role, "role %d" % role) + ":" + name


def paths(bus, node, above):
    path = above + [step(bus, node)]
    yield " > ".join(path)
    for child in children(bus, node):
        yield from paths(bus, child, path)


def main(title):
    bus = accessibility_bus()
    desktop = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    found = False
    for application in children(bus, desktop):
        for window in children(bus, application):
            if step(bus, window).split(":", 1)[1] == title:
                found = True
                for line in paths(bus, window, []):
                    print(line)
    return 0 if found else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
