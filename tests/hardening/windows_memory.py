"""What the Windows calculator's password field leaves in memory, under wine.

Usage: windows_memory.py BUILD_DIR [--compare]

Runs zorvan.exe of the Windows build under wine, with auto paste, auto copy
and auto clear on, on a private X server with a window manager, in a wine
prefix of its own started with that display. It gives the password field
pass phrases of 20, 61 and 150 characters, ASCII and not, typed key by key
and pasted from the clipboard with Ctrl+V (xdotool), and computes each,
checking the response auto copy puts on the clipboard against
zorvan-cli.exe's. Before and after each computation it dumps the calculator
with zorvan_minidump.exe (MiniDumpWriteDump, the whole memory) and counts
the whole copies of every pass phrase given so far in UTF-8, in the ANSI
code page (1252) and in UTF-16: before, the field's own copy must be there
(which shows the search finds one; a pasted one is still on the clipboard
then, with its copies); after, none may be. Copies fail the test, which
tells where each lies (its address, the region's kind and the module that
holds it) and keeps the first dump that holds one in
BUILD_DIR/windows_memory-copies.

But for one: user32 keeps its own copy of the text GetClipboardData gave,
in UTF-16, which it frees without wiping when the clipboard changes, and
which lingers in released memory until something takes that memory again.
No code of Zorvan's holds a pasted pass phrase in UTF-16, so such a copy is
shown, not failed on, and the test then has the calculator read the
clipboard once more, as its auto paste does when the options window closes:
the dump after that must hold no copy at all. Wine 10 keeps that copy for
short texts in memory of its own that the calculator's later reads do not
take again; a UTF-16 copy found later at a place where such a copy lay is
shown too, and only there.

With --compare it first runs the same steps on zorvan_password_host.exe,
which holds a stock ES_PASSWORD edit (what that leaves is printed, not
failed on), and then the password field, each in a window of its own.

Exits with 77 (skipped) when a tool it needs is missing.
"""

import glob
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calculator_memory  # noqa: E402
from calculator_memory import Desktop, Failure, Skip, describe, output_of, wait_until  # noqa: E402

SKIPPED = 77
# The Linux test's pass phrases, but for the last: wine 8 drops what is
# typed on the keys a keymap has beyond some 28 of its own (measured: the
# 29th), and the Linux test's Greek and Cyrillic ones take more. This one
# is of the ANSI code page alone, as the other long one is not, and has its
# euro sign, which Latin-1 has not.
PASS_PHRASES = calculator_memory.PASS_PHRASES[:5] + [
    "Ein sehr langes Passwort mit Umlauten äöü ÄÖÜ ß, Akzenten éèê àâ ç, dem Euro €, Zeichen wie « und » und ¿,"
    " Dänisch æ und ø, so dass es 150 Zeichen hat",
]
SEED = "test"
TITLE = "Zorvan password host"
# Making a prefix takes a while, the more so under load.
PREFIX_SECONDS = 180


def expected_key(pass_phrase):
    """The key the host shows: MD5 over seed and pass phrase with bit 7 of
    every byte cleared, folded to 64 bits."""
    digest = hashlib.md5(bytes(byte & 0x7F for byte in (SEED + pass_phrase).encode("utf-8"))).digest()
    return bytes(a ^ b for a, b in zip(digest[:8], digest[8:])).hex()


def forms_of(pass_phrase):
    """A whole copy's forms: UTF-8, ANSI (code page 1252) where it differs,
    and UTF-16 (little endian), the forms Windows programs hold text in."""
    forms = {"UTF-8": pass_phrase.encode("utf-8")}
    try:
        ansi = pass_phrase.encode("cp1252")
        if ansi != forms["UTF-8"]:
            forms["ANSI"] = ansi
    except UnicodeEncodeError:
        pass
    forms["UTF-16"] = pass_phrase.encode("utf-16-le")
    return forms


class Minidump:
    """A minidump's memory, and where a place in the file lies in the process."""

    MEMORY64_LIST, MODULE_LIST, MEMORY_INFO_LIST = 9, 4, 16
    KINDS = {0x1000000: "image", 0x40000: "mapped", 0x20000: "private"}
    CONTEXT = 32

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as dump:
            self.data = dump.read()
        if self.data[:4] != b"MDMP":
            raise Failure(f"{path} is no minidump")
        streams, directory = struct.unpack_from("<II", self.data, 8)
        self.streams = {}
        for index in range(streams):
            kind, size, rva = struct.unpack_from("<III", self.data, directory + 12 * index)
            self.streams[kind] = (rva, size)
        # The memory, as (offset in the file, address, size).
        self.ranges = []
        if self.MEMORY64_LIST in self.streams:
            rva, _ = self.streams[self.MEMORY64_LIST]
            count, offset = struct.unpack_from("<QQ", self.data, rva)
            for index in range(count):
                address, size = struct.unpack_from("<QQ", self.data, rva + 16 + 16 * index)
                self.ranges.append((offset, address, size))
                offset += size
        self.regions = []
        if self.MEMORY_INFO_LIST in self.streams:
            rva, _ = self.streams[self.MEMORY_INFO_LIST]
            header, entry, count = struct.unpack_from("<IIQ", self.data, rva)
            for index in range(count):
                base, allocation, _, _, size, _, _, kind = struct.unpack_from("<QQIIQIII", self.data,
                                                                               rva + header + entry * index)
                self.regions.append((base, size, allocation, self.KINDS.get(kind, f"0x{kind:x}")))
        self.modules = []
        if self.MODULE_LIST in self.streams:
            rva, _ = self.streams[self.MODULE_LIST]
            count, = struct.unpack_from("<I", self.data, rva)
            for index in range(count):
                base, size, _, _, name = struct.unpack_from("<QIIII", self.data, rva + 4 + 108 * index)
                length, = struct.unpack_from("<I", self.data, name)
                text = self.data[name + 4:name + 4 + length].decode("utf-16-le")
                self.modules.append((base, size, text.rsplit("\\", 1)[-1]))

    def memory_size(self):
        return sum(size for _, _, size in self.ranges)

    def copies(self, pattern):
        """The places of the pattern in the dump's memory."""
        found = []
        for offset, _, size in self.ranges:
            start = offset
            while (start := self.data.find(pattern, start, offset + size)) >= 0:
                found.append(start)
                start += 1
        return found

    def address(self, start):
        """The address in the dumped process of the place `start` in the dump."""
        return next((address + start - offset for offset, address, size in self.ranges
                     if offset <= start < offset + size), None)

    def where(self, start, length):
        for offset, address, size in self.ranges:
            if offset <= start < offset + size:
                at = address + start - offset
                kind = next((f"{kind} region from 0x{allocation:x}" for base, size_, allocation, kind in self.regions
                             if base <= at < base + size_), "region unknown")
                module = next((f", in {name}" for base, size_, name in self.modules if base <= at < base + size_), "")
                before = self.data[max(offset, start - self.CONTEXT):start].hex(" ")
                after = self.data[start + length:min(offset + size, start + length + self.CONTEXT)].hex(" ")
                return f"at 0x{at:x}, {kind}{module}\n{'':11}before: {before}\n{'':11}after:  {after}"
        return "in no memory range of the dump"


class Wine:
    """A wine prefix of its own, started on the desktop's display."""

    def __init__(self, desktop):
        self.desktop = desktop
        desktop.environment.update(WINEPREFIX=f"{desktop.work}/wine", WINEDEBUG="-all",
                                   WINEDLLOVERRIDES="mscoree,mshtml=")
        # A persistent server, then the prefix, with none of the harness's
        # streams in the services it starts.
        subprocess.run(["wineserver", "-p"], env=desktop.environment, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run(["wineboot", "-i"], env=desktop.environment, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=PREFIX_SECONDS)

    def run(self, *arguments, stdin=""):
        return subprocess.run(["wine", *arguments], env=self.desktop.environment, input=stdin,
                              capture_output=True, text=True, timeout=120)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.desktop.environment, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


class Host:
    def __init__(self, build_dir, desktop, wine, stock):
        self.build_dir = build_dir
        self.desktop = desktop
        self.wine = wine
        arguments = ["stock"] if stock else []
        self.process = desktop.start(["wine", f"{build_dir}/bin/zorvan_password_host.exe", *arguments],
                                     stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        self.pid = self.process.stdout.readline().strip()
        if not self.pid:
            raise Failure("the host did not start")
        wait_until("the host's window is up", lambda: self.window() is not None, 60)
        self.xdotool("windowactivate", "--sync", self.window())

    def xdotool(self, *arguments):
        return output_of(["xdotool", *arguments], self.desktop.environment)

    def window(self):
        found = self.xdotool("search", "--onlyvisible", "--name", f"^{TITLE}").split()
        return found[0] if found else None

    def title(self):
        return self.xdotool("getwindowname", self.window())

    def focus_password_field(self):
        pass  # it has the focus whenever the window is active

    def type(self, pass_phrase):
        self.xdotool("type", "--delay", "8", "--", pass_phrase)

    def paste(self, pass_phrase):
        self.desktop.set_clipboard(pass_phrase)
        self.xdotool("key", "ctrl+v")

    def compute(self, pass_phrase):
        key = expected_key(pass_phrase)
        self.xdotool("key", "Return")
        wait_until(f"the host shows the key {key} of {pass_phrase!r}", lambda: self.title() == f"{TITLE}: {key}")

    def read_clipboard(self):
        self.xdotool("key", "alt+r")
        time.sleep(0.5)

    def dump(self, name):
        path = f"{self.desktop.work}/{name}.dmp"
        result = self.wine.run(f"{self.build_dir}/bin/zorvan_minidump.exe", self.pid, path)
        if result.returncode != 0:
            raise Failure(f"the dump failed: {result.stderr.strip()}")
        return Minidump(path)

    def close(self):
        self.xdotool("key", "Escape")
        self.process.wait(timeout=30)


class Calculator(Host):
    """zorvan.exe itself, with auto paste, auto copy and auto clear on: its
    password field the one tested, and its own auto paste the next read of
    the clipboard, when the options window closes."""

    CHALLENGE = f"otp-md5 99 {SEED}"

    def __init__(self, build_dir, desktop, wine):
        self.build_dir = build_dir
        self.desktop = desktop
        self.wine = wine
        roaming = glob.glob(f"{desktop.environment['WINEPREFIX']}/drive_c/users/*/AppData/Roaming")
        if not roaming:
            raise Failure("the prefix has no roaming application data folder")
        with open(f"{roaming[0]}/zorvan.ini", "w", encoding="ascii") as profile:
            profile.write("[Defaults]\r\nAutoPaste=1\r\nAutoCopy=1\r\nAutoDecrement=0\r\nAutoClear=1\r\n")
        # Auto paste takes the challenge when the window is first active.
        desktop.set_clipboard(self.CHALLENGE)
        self.process = desktop.start(["wine", f"{build_dir}/bin/zorvan.exe"], stdin=subprocess.DEVNULL)
        wait_until("the calculator is up", lambda: self.window() is not None, 60)
        self.xdotool("windowactivate", "--sync", self.window())
        # The challenge field has the focus; the password field is the next
        # tab stop, and before the response field, which has it after a
        # computation.
        self.keys_to_password_field = ["Tab"]

    def window(self):
        found = self.xdotool("search", "--onlyvisible", "--name", "^Zorvan$").split()
        return found[0] if found else None

    def focus_password_field(self):
        self.xdotool("key", *self.keys_to_password_field)
        self.keys_to_password_field = ["shift+Tab"]

    def compute(self, pass_phrase):
        result = self.wine.run(f"{self.build_dir}/bin/zorvan-cli.exe", self.CHALLENGE, stdin=pass_phrase + "\n")
        if result.returncode != 0:
            raise Failure(f"zorvan-cli.exe refused {pass_phrase!r}: {result.stderr.strip()}")
        response = result.stdout.strip().lower()
        self.xdotool("key", "Return")
        wait_until(f"the clipboard holds the response {response!r} to {pass_phrase!r}",
                   lambda: output_of(["xclip", "-selection", "clipboard", "-out"], self.desktop.environment) == response)

    def read_clipboard(self):
        """Opens the options window and closes it: the calculator is active
        again, and auto paste reads the clipboard."""
        self.xdotool("key", "alt+o")
        wait_until("the options window is up", lambda: self.xdotool(
            "search", "--onlyvisible", "--name", "^Zorvan Options$") != "")
        self.xdotool("key", "Escape")
        wait_until("the options window is gone", lambda: self.xdotool(
            "search", "--onlyvisible", "--name", "^Zorvan Options$") == "")
        time.sleep(0.5)
        self.keys_to_password_field = ["Tab"]

    def dump(self, name):
        path = f"{self.desktop.work}/{name}.dmp"
        result = self.wine.run(f"{self.build_dir}/bin/zorvan_minidump.exe", "Zorvan", path)
        if result.returncode != 0:
            raise Failure(f"the dump failed: {result.stderr.strip()}")
        return Minidump(path)


def copies_of(dump, newest, earlier):
    """Prints the copies of the newest pass phrase form by form, and of the
    earlier ones in all; returns them all, as (what, form, place, length)."""
    found = []
    counts = []
    for form, pattern in forms_of(newest).items():
        places = dump.copies(pattern)
        counts.append(f"{form} {len(places)}")
        found += [("the newest", form, place, len(pattern)) for place in places]
    older = [("an earlier", form, place, len(pattern)) for pass_phrase in earlier if pass_phrase != newest
             for form, pattern in forms_of(pass_phrase).items() for place in dump.copies(pattern)]
    print(f"         {', '.join(counts)}; earlier pass phrases: {len(older)} ({dump.memory_size() >> 20} MiB dumped)")
    return found + older


def show(dump, copies, why=""):
    for what, form, place, length in copies:
        print(f"         {form} copy of {what} pass phrase{why} {dump.where(place, length)}")


def without_user32_copies(dump, found, cached, user32_places):
    """Shows the copies that are user32's: `cached`, and the UTF-16 copies at
    a place where user32's copy of the clipboard's text lay before, which
    wine 10 does not give back for the calculator's later reads to take.
    Returns the others."""
    lingering = [copy for copy in found
                 if copy not in cached and copy[1] == "UTF-16" and dump.address(copy[2]) in user32_places]
    show(dump, cached, ", the clipboard's text as user32 got it,")
    show(dump, lingering, ", still where user32 kept the clipboard's text,")
    return [copy for copy in found if copy not in cached and copy not in lingering]


def run(build_dir, work, target, kept):
    """Gives the target ("host", "stock" or "calculator") the pass phrases;
    returns how many copies the dumps hold and how many dumps taken while
    the field held a pass phrase held no copy of it."""
    stock = target == "stock"
    desktop = Desktop(work)
    copies = 0
    missing = 0
    try:
        desktop.start_x_server()
        # Before wine starts.
        desktop.give_keys_to([f"U{ord(character):04X}" for character in sorted(
            {character for text in PASS_PHRASES for character in text if not character.isascii()})])
        wine = Wine(desktop)
        try:
            host = Calculator(build_dir, desktop, wine) if target == "calculator" else Host(build_dir, desktop,
                                                                                              wine, stock)
            given = []
            user32_places = set()  # the addresses of user32's copies of the clipboard's text
            for how, give in (("typed", host.type), ("pasted", host.paste)):
                for pass_phrase in PASS_PHRASES:
                    host.focus_password_field()
                    give(pass_phrase)
                    print(f"{how:>8} {describe(pass_phrase)}, in the field:")
                    missing += not any(form == "UTF-8" and what == "the newest"
                                       for what, form, _, _ in copies_of(host.dump("held"), pass_phrase, []))
                    try:
                        host.compute(pass_phrase)
                    except Failure as failure:
                        if not stock:
                            raise
                        print(f"         the stock edit did not compute: {failure}")
                    given.append(pass_phrase)
                    print(f"{'':9}after Compute, auto clear and auto copy:")
                    dump = host.dump(f"{len(given):02}-{how}")
                    found = copies_of(dump, pass_phrase, given)
                    if how == "pasted" and not stock:
                        # In UTF-16, what user32 read from the clipboard; the
                        # next read of it lets that go.
                        cached = [copy for copy in found if copy[0] == "the newest" and copy[1] == "UTF-16"]
                        user32_places.update(dump.address(place) for _, _, place, _ in cached)
                        found = without_user32_copies(dump, found, cached, user32_places)
                        if not found:
                            host.read_clipboard()
                            print(f"{'':9}after the next read of the clipboard, as on an activation:")
                            dump = host.dump(f"{len(given):02}-{how}-read")
                            found = without_user32_copies(dump, copies_of(dump, pass_phrase, given), [],
                                                          user32_places)
                    if not stock:
                        show(dump, found)
                    if found and not stock and not os.path.exists(kept):
                        os.makedirs(kept)
                        shutil.copy(dump.path, kept)
                        print(f"         the dump is kept as {kept}/{os.path.basename(dump.path)}")
                    copies += 0 if stock else len(found)
            host.close()
        finally:
            wine.stop()
    finally:
        desktop.stop()
    return copies, missing


def main(build_dir, compare):
    for tool in ("Xvfb", "xkbcomp", "openbox", "xdotool", "xclip", "wine", "wineserver", "wineboot"):
        if shutil.which(tool) is None:
            raise Skip(f"{tool} is missing")
    kept = f"{build_dir}/windows_memory-copies"
    shutil.rmtree(kept, ignore_errors=True)
    targets = [("A stock ES_PASSWORD edit, in the host:", "stock"), ("The password field, in the host:", "host")]
    for title, target in (targets if compare else []) + [("zorvan.exe:", "calculator")]:
        print(title)
        with tempfile.TemporaryDirectory(prefix="zorvan-windows-memory.") as work:
            copies, missing = run(build_dir, work, target, kept)
        if target == "stock":
            continue
        if missing:
            raise Failure(f"{missing} dumps taken while the field held its pass phrase hold no copy of it: the "
                          "search cannot be trusted")
        if copies:
            raise Failure(f"the memory holds {copies} copies of pass phrases after auto clear; the first dump that "
                          f"holds one is in {kept}")


if __name__ == "__main__":
    try:
        arguments = sys.argv[1:]
        main(os.path.abspath([argument for argument in arguments if argument != "--compare"][0]),
             "--compare" in arguments)
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        sys.exit(SKIPPED)
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
