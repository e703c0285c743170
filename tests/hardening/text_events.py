"""Listens on the accessibility bus as a screen reader does, for what text fields say.

Usage: text_events.py

Registers for every object:text-changed event on the session's accessibility
bus and prints one line of JSON for each: the event's type, the role of the
object it comes from ("password text" for a password field), the text the
event carries and the object's whole text as a query reads it then. Prints
"listening" once it is registered, and runs until it is killed.
"""

import json

import pyatspi


def text_of(source):
    try:
        return source.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def heard(event):
    print(json.dumps({"type": event.type, "role": event.source.getRoleName(), "carried": str(event.any_data),
                      "text": text_of(event.source)}), flush=True)


pyatspi.Registry.registerEventListener(heard, "object:text-changed")
print("listening", flush=True)
pyatspi.Registry.start()
