"""What the calculator's memory, and a screen reader, hold of pass phrases.

Usage: calculator_memory.py BUILD_DIR

Runs the calculator of the build on a private X server, with the
accessibility bus on as for a screen reader's user. It gives the password
field pass phrases of 20, 61 and 150 characters, ASCII and not, as a person
would (xdotool): typed key by key, typed with dead keys for the accented
letters (which Qt's input method composes), then pasted from the clipboard
with Ctrl+V, two of them with the Paste of the field's context menu and from
the primary selection with a middle click, and one of 30,000 characters
pasted in pieces of 1,000, one paste after the other; it computes each with
auto clear on, checking its response against zorvan-cli's. After each
computation it dumps the running process with gcore and searches the whole
dump, released heap included, for every pass phrase given so far, whole: in
UTF-8, in Latin-1 and in UTF-16 (little endian), the encodings the
calculator, Qt and X hold text in, and spread out as QLineEdit's undo record
holds it. Last it types one pass phrase, pastes another over it, pastes the
long one after it in pieces again and closes the window: the dump taken as
the process makes its last system call must hold none of them either, and no
16 bytes in a row of any on a thread's stack or in its registers, where the
C library's string functions leave the last bytes they copied. Any copy
found fails the test, which then tells where each copy lies (the mapping,
the offset in it and the bytes around it) and keeps the first dump that
holds one, with the process's mappings, in
BUILD_DIR/calculator_memory-copies for gdb.

Meanwhile a listener on the accessibility bus (text_events.py) hears every
text event: those of the password field must carry the mask character
alone, in the text they carry and in the text a query reads, and no event
may carry a pass phrase.

Exits with 77 (skipped) when a tool it needs is missing or the dump cannot
be taken: the calculator makes itself non-dumpable, so that only root (with
CAP_SYS_PTRACE) may dump it.
"""

import json

import os
import random
import re
import shutil
import struct
import string
import subprocess
import sys
import tempfile
import time
import unicodedata

SKIPPED = 77
STEP_SECONDS = 15

# 20, 61 and 150 characters, in ASCII and beyond it: Latin-1 alone (which
# has a Latin-1 copy to look for), the rest of the Basic Multilingual Plane,
# and one character beyond it, which UTF-16 holds as a surrogate pair.
PASS_PHRASES = [
    "Tr0ub4dor&3 zeal qu!",
    "Ünïcödé: ßäöü, çà ÿ!",
    "the quick brown fox jumps over the lazy dog twice, at 6:42 am",
    "Zwölf Boxkämpfer jagen Viktor quer über den Sylter Deich \U0001F511 αβ",
    "A long pass phrase of one hundred and fifty characters, chosen by someone who trusts their memory:"
    " it runs on and on, and on and on, to the very end!!",
    "Ein sehr langes Passwort mit Umlauten äöü ÄÖÜ ß, Akzenten éèê àâ ç, dem Euro €, Griechisch αβγ δεζ"
    " ηθι, Kyrillisch жщю, so dass es 150 Zeichen hat, ja",
]
# Pasted alone, in pieces: a pass phrase far longer than any other.
# Pseudo-random, so that any 16 bytes of it are its own. The C library
# copies a piece of 1,000 bytes with vector registers, the last of which it
# leaves holding the piece's end.
PASTED_PIECE = 1000
LONG_PASS_PHRASE = "".join(random.Random(30).choices(string.ascii_letters + string.digits + " .,;:!?-äöüß€",
                                                     k=30000))
# This many bytes of a pass phrase in a row are a copy on a stack or in the
# registers.
PIECE_BYTES = 16
# The dead keys that compose the accented letters, by the mark they add.
DEAD_KEYS = {"\u0300": "dead_grave", "\u0301": "dead_acute", "\u0302": "dead_circumflex",
             "\u0308": "dead_diaeresis", "\u0327": "dead_cedilla"}
CHALLENGE_SEED = "test"
FIRST_SEQUENCE = 99


# Prints the middle of the password field on the screen, from the
# accessibility bus.
PASSWORD_FIELD_CENTRE = """
import pyatspi

def password_fields(node):
    if node.getRole() == pyatspi.ROLE_PASSWORD_TEXT:
        yield node
    for child in node:
        if child is not None:
            yield from password_fields(child)

field = next(password_fields(pyatspi.Registry.getDesktop(0)))
extents = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
print(extents.x + extents.width // 2, extents.y + extents.height // 2)
"""


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def wait_until(what, condition, seconds=STEP_SECONDS):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds} s waiting until {what}")
        time.sleep(0.1)


def output_of(command, environment, **options):
    return subprocess.run(command, env=environment, capture_output=True, text=True, timeout=STEP_SECONDS,
                          **options).stdout.strip()


class Desktop:
    """A private X server with a window manager, and the processes started on it."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        # Qt offers its windows to the accessibility bus, which the session
        # bus starts on demand.
        self.environment = dict(os.environ, HOME=f"{work}/home", XDG_CONFIG_HOME=f"{work}/config",
                                XDG_CACHE_HOME=f"{work}/cache", XDG_RUNTIME_DIR=f"{work}/runtime",
                                LC_ALL="C.UTF-8", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
            self.environment.pop(name, None)
        for directory in ("home", "config", "cache"):
            os.makedirs(f"{work}/{directory}")
        os.mkdir(f"{work}/runtime", 0o700)

    def start(self, command, **options):
        options = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, **options}
        process = subprocess.Popen(command, env=self.environment, **options)
        self.processes.append(process)
        return process

    def start_x_server(self):
        display_read, display_write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(display_write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                   pass_fds=[display_write])
        os.close(display_write)
        with os.fdopen(display_read) as display:
            self.environment["DISPLAY"] = ":" + display.readline().strip()
        ready = f"{self.work}/openbox-ready"
        self.start(["openbox", "--sm-disable", "--startup", f"touch {ready}"])
        wait_until("openbox has started", lambda: os.path.exists(ready))

    def start_session_bus(self):
        address_read, address_write = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--nosyslog", f"--print-address={address_write}"],
                   pass_fds=[address_write])
        os.close(address_write)
        with os.fdopen(address_read) as address:
            self.environment["DBUS_SESSION_BUS_ADDRESS"] = address.readline().strip()

    def listen_to_text_events(self):
        """Starts a screen reader's listener for text events; returns the
        path of the file it writes what it hears to."""
        path = f"{self.work}/text-events"
        with open(path, "w", encoding="utf-8") as events:
            self.start(["/usr/bin/python3", f"{os.path.dirname(os.path.abspath(__file__))}/text_events.py"],
                       stdout=events)
        wait_until("the listener is registered", lambda: open(path, encoding="utf-8").read().startswith("listening"))
        return path

    def set_clipboard(self, text, selection="clipboard"):
        """Puts the text on the clipboard, or on the primary selection, owned
        by an xclip that serves it until another program takes it."""
        owner = self.start(["xclip", "-selection", selection, "-in", "-quiet"], stdin=subprocess.PIPE)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        wait_until(f"xclip owns the {selection}",
                   lambda: output_of(["xclip", "-selection", selection, "-out"], self.environment) == text)

    def give_keys_to(self, keysyms):
        """Loads a keymap with a key of its own for each of the keysyms.
        Without one, xdotool remaps a spare key for every character it types,
        and the program may read the key before the new mapping, which
        drops or changes characters."""
        display = self.environment["DISPLAY"]
        keymap = output_of(["xkbcomp", "-xkb", display, "-"], self.environment)
        keycodes = keymap[keymap.index("xkb_keycodes"):keymap.index("xkb_types")]
        modifiers = set(re.findall(r"modifier_map \w+ \{ <(\w+)> \}", keymap))
        # Keys above the main block: function and media keys no step presses.
        spare = [name for name, code in re.findall(r"<(\w+)>\s*=\s*(\d+);", keycodes)
                 if int(code) >= 120 and name not in modifiers]
        if len(spare) < len(keysyms):
            raise Failure(f"the keymap has {len(spare)} spare keys for {len(keysyms)} keysyms")
        keys = "".join(f'    key <{name}> {{ type= "ONE_LEVEL", symbols[Group1]= [ {keysym} ] }};\n'
                       for name, keysym in zip(spare, keysyms))
        symbols_end = keymap.index("\n};", keymap.index("xkb_symbols")) + 1
        subprocess.run(["xkbcomp", "-", display], input=keymap[:symbols_end] + keys + keymap[symbols_end:],
                       env=self.environment, capture_output=True, text=True, timeout=STEP_SECONDS, check=True)

    def stop(self):
        for process in reversed(self.processes):
            process.kill()
            process.wait()


def dead_key_strokes(character):
    """The dead key and the letter that compose the character, or None."""
    decomposed = unicodedata.normalize("NFD", character)
    if len(decomposed) == 2 and decomposed[0].isascii() and decomposed[1] in DEAD_KEYS:
        return [DEAD_KEYS[decomposed[1]], decomposed[0]]
    return None


# The calculator shows zorvan-cli's words in lower case.
def expected_response(build_dir, sequence, pass_phrase):
    result = subprocess.run([f"{build_dir}/bin/zorvan-cli", f"otp-md5 {sequence} {CHALLENGE_SEED}"],
                            input=pass_phrase + "\n", capture_output=True, text=True, timeout=STEP_SECONDS)
    if result.returncode != 0:
        raise Failure(f"zorvan-cli refused the pass phrase {pass_phrase!r}: {result.stderr}")
    return result.stdout.strip().lower()


def forms_of(pass_phrase):
    """The forms a whole copy of the pass phrase takes in memory, as patterns
    of bytes: its encodings, and UTF-16 spread out as QLineEdit's undo record
    keeps typed characters, one in every 16 bytes."""
    utf8 = pass_phrase.encode("utf-8")
    utf16 = pass_phrase.encode("utf-16-le")
    forms = {"UTF-8": re.escape(utf8)}
    try:
        latin1 = pass_phrase.encode("latin-1")
        if latin1 != utf8:
            forms["Latin-1"] = re.escape(latin1)
    except UnicodeEncodeError:
        pass
    forms["UTF-16"] = re.escape(utf16)
    forms["undo record"] = b".{14}".join(re.escape(utf16[i:i + 2]) for i in range(0, len(utf16), 2))
    return {name: re.compile(pattern, re.DOTALL) for name, pattern in forms.items()}


def copies_in(memory, pass_phrase):
    """Where each form of the pass phrase lies in the memory, as spans."""
    return {name: [match.span() for match in form.finditer(memory)] for name, form in forms_of(pass_phrase).items()}


class Dump:
    """A core file of the calculator, and beside it (PATH.maps) the process's
    mappings as they were just before it was written, which tell whose memory
    a copy lies in."""

    CONTEXT = 32  # bytes shown on either side of a copy
    # The notes that hold a thread's registers, by type.
    NOTES = {1: "general registers", 2: "SSE registers", 0x202: "AVX registers (XSAVE area)"}

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as core_file:
            self.memory = core_file.read()
        with open(f"{path}.maps", encoding="utf-8") as maps:
            self.mappings = maps.read().splitlines()
        # The core's loaded segments (ELF64 program headers of type PT_LOAD),
        # as (offset in the file, address, size in the file).
        phoff, = struct.unpack_from("<Q", self.memory, 32)
        entry_size, count = struct.unpack_from("<HH", self.memory, 54)
        headers = [struct.unpack_from("<IIQQQQ", self.memory, phoff + i * entry_size) for i in range(count)]
        self.segments = [(offset, address, size) for kind, _, offset, address, _, size in headers if kind == 1]
        # And its notes (PT_NOTE), as (offset, end, type, thread): each
        # thread's registers follow its status note, which names it and
        # holds its stack pointer. Registers hold pieces of what a thread
        # worked on last.
        self.notes = []
        self.stack_pointers = {}
        for offset, size in ((offset, size) for kind, _, offset, _, _, size in headers if kind == 4):
            end, thread = offset + size, None
            while offset + 12 <= end:
                name_size, data_size, kind = struct.unpack_from("<III", self.memory, offset)
                data = offset + 12 + (name_size + 3 & ~3)
                if kind == 1:  # NT_PRSTATUS: pr_pid at 32, then rsp in pr_reg (from 112) at 152
                    thread, = struct.unpack_from("<i", self.memory, data + 32)
                    self.stack_pointers[thread], = struct.unpack_from("<Q", self.memory, data + 112 + 152)
                self.notes.append((data, data + data_size, kind, thread))
                offset = data + (data_size + 3 & ~3)

    def where(self, start, end):
        """Where the copy at [start, end) of the core lies in the process (its
        address, mapping and offset in the mapping, or the thread whose
        registers hold it), and the bytes on either side in hex."""
        low, high, place = 0, len(self.memory), "in no segment of the core"
        for offset, address, size in self.segments:
            if offset <= start < offset + size:
                low, high, place = offset, offset + size, self.mapping_of(address + start - offset)
        for data, end_of_data, kind, thread in self.notes:
            if data <= start < end_of_data:
                low, high = data, end_of_data
                place = (f"in the core's {self.NOTES.get(kind, f'note of type 0x{kind:x}')}"
                         f"{f' of thread {thread}' if kind in self.NOTES else ''} at +0x{start - data:x}")
        before = self.memory[max(low, start - self.CONTEXT):start].hex(" ")
        after = self.memory[end:min(high, end + self.CONTEXT)].hex(" ")
        return f"{place}\n{'':11}before: {before}\n{'':11}after:  {after}"

    def registers(self):
        """The spans of the core that hold threads' registers."""
        return [(data, end) for data, end, kind, _ in self.notes if kind in self.NOTES]

    def stacks(self):
        """The spans of the core that hold each thread's stack: the whole
        mapping its stack pointer lies in, as (thread, start, end)."""
        spans = []
        for thread, pointer in self.stack_pointers.items():
            for line in self.mappings:
                low, high = (int(bound, 16) for bound in line.split(maxsplit=1)[0].split("-"))
                if low <= pointer < high:
                    spans += [(thread, offset + max(low - address, 0), offset + min(high - address, size))
                              for offset, address, size in self.segments if address < high and low < address + size]
        return spans

    def mapping_of(self, address):
        for line in self.mappings:
            fields = line.split(maxsplit=5)
            low, high = (int(bound, 16) for bound in fields[0].split("-"))
            if low <= address < high:
                name = fields[5] if len(fields) > 5 else "anon"
                return f"at 0x{address:x}, in {name} ({fields[1]}) at +0x{address - low:x}"
        return f"at 0x{address:x}, in no mapping read before the dump"

    def keep(self, folder, name):
        os.makedirs(folder, exist_ok=True)
        shutil.move(self.path, f"{folder}/{name}.core")
        shutil.move(f"{self.path}.maps", f"{folder}/{name}.maps")

    def discard(self):
        os.remove(self.path)
        os.remove(f"{self.path}.maps")


class Calculator:
    """The calculator of the build, run on the desktop with auto clear on."""

    def __init__(self, build_dir, desktop):
        self.build_dir = build_dir
        self.desktop = desktop
        self.sequence = FIRST_SEQUENCE
        with open(f"{desktop.work}/config/zorvan.ini", "w", encoding="ascii") as profile:
            profile.write("[Defaults]\nAutoPaste=0\nAutoCopy=1\nAutoDecrement=1\nAutoClear=1\n"
                          f"Challenge=otp-md5 {self.sequence} {CHALLENGE_SEED}\n")
        self.process = desktop.start([f"{build_dir}/bin/zorvan"])
        wait_until("the calculator window is up and active", self.is_active)
        # The challenge field has the focus; the password field is the next
        # tab stop. After a computation the response field has the focus,
        # and the password field comes before it.
        self.keys_to_password_field = ["Tab"]

    def xdotool(self, *arguments):
        return output_of(["xdotool", *arguments], self.desktop.environment)

    def is_active(self):
        windows = self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Zorvan$")
        return bool(windows) and self.xdotool("getactivewindow") == windows.split()[0]

    def clipboard(self):
        return output_of(["xclip", "-selection", "clipboard", "-out"], self.desktop.environment)

    def type(self, pass_phrase):
        self.xdotool("type", "--delay", "8", "--", pass_phrase)

    def compose(self, pass_phrase):
        """Types the pass phrase with a dead key before each accented letter."""
        plain = ""
        for character in pass_phrase + "\0":
            strokes = dead_key_strokes(character)
            if strokes is None and character != "\0":
                plain += character
                continue
            if plain:
                self.type(plain)
                plain = ""
            if strokes:
                self.xdotool("key", "--delay", "8", *strokes)

    def paste(self, pass_phrase):
        self.desktop.set_clipboard(pass_phrase)
        self.xdotool("key", "ctrl+v")

    def paste_in_pieces(self, pass_phrase):
        for start in range(0, len(pass_phrase), PASTED_PIECE):
            self.paste(pass_phrase[start:start + PASTED_PIECE])

    def paste_from_menu(self, pass_phrase):
        """Pastes with the Paste of the field's context menu, opened from the
        keyboard and chosen by its mnemonic."""
        self.desktop.set_clipboard(pass_phrase)
        self.xdotool("key", "Menu")
        wait_until("the context menu is up", lambda: len(self.xdotool(
            "search", "--onlyvisible", "--pid", str(self.process.pid), "--class", ".").split()) > 1)
        self.xdotool("key", "p")

    def paste_selection(self, pass_phrase):
        """Pastes the primary selection with a middle click into the field,
        where a screen reader finds it."""
        self.desktop.set_clipboard(pass_phrase, "primary")
        x, y = output_of(["/usr/bin/python3", "-c", PASSWORD_FIELD_CENTRE], self.desktop.environment).split()
        self.xdotool("mousemove", x, y, "click", "2")

    def compute(self, give, pass_phrase):
        """Gives the pass phrase to the password field (`give` is type or
        paste) and computes; auto copy puts the response on the clipboard,
        which shows that the calculator got the pass phrase whole."""
        response = expected_response(self.build_dir, self.sequence, pass_phrase)
        self.xdotool("key", *self.keys_to_password_field)
        give(pass_phrase)
        self.xdotool("key", "Return")
        wait_until(f"the clipboard holds the response {response!r} to {pass_phrase!r}",
                   lambda: self.clipboard() == response)
        self.keys_to_password_field = ["shift+Tab"]
        self.sequence -= 1  # auto decrement

    def memory(self):
        """Everything the process holds, from a core file that gcore writes."""
        core = f"{self.desktop.work}/core"
        try:
            with open(f"/proc/{self.process.pid}/maps", encoding="utf-8") as maps:
                mappings = maps.read()
        except PermissionError as error:
            raise Skip(f"the calculator's mappings are for root alone: {error}")
        with open(f"{core}.{self.process.pid}.maps", "w", encoding="utf-8") as maps:
            maps.write(mappings)
        result = subprocess.run(["gcore", "-o", core, str(self.process.pid)], capture_output=True, text=True,
                                timeout=120)
        return self.read_core(f"{core}.{self.process.pid}", result.returncode == 0, result.stderr)

    def memory_at_exit(self, close):
        """Everything the process holds as it ends: gdb stops it at its last
        system call, when every destructor has run, and dumps it."""
        core = f"{self.desktop.work}/core-at-exit"
        debugger = subprocess.Popen(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "catch syscall exit_group",
                                     "-ex", "echo armed\\n", "-ex", "continue",
                                     "-ex", f"shell cat /proc/{self.process.pid}/maps > {core}.maps",
                                     "-ex", f"gcore {core}", "-ex", "detach"],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if "armed\n" not in iter(debugger.stdout.readline, ""):
            debugger.kill()
            raise Skip(f"gdb cannot attach to the calculator, which only root may: {debugger.communicate()[1]}")
        close()
        _, errors = debugger.communicate(timeout=120)
        self.process.wait(timeout=STEP_SECONDS)
        return self.read_core(core, debugger.returncode == 0, errors)

    @staticmethod
    def read_core(path, dumped, errors):
        if not dumped or not os.path.exists(path):
            raise Skip(f"gdb cannot dump the calculator, which only root may: {errors.strip()}")
        return Dump(path)


def describe(pass_phrase):
    return f"{len(pass_phrase):3} characters, {'ASCII' if pass_phrase.isascii() else 'not ASCII'}"


def count_copies(dump, newest, earlier):
    """Prints the copies the dump holds of the newest pass phrases, form by
    form, and of the earlier ones in all, and where each lies; returns how
    many it found."""
    found = []
    for how, pass_phrase in newest:
        spans = copies_in(dump.memory, pass_phrase)
        found += [(f"{how} {describe(pass_phrase)}", form, span) for form in spans for span in spans[form]]
        shown = ", ".join(f"{form} {len(spans[form])}" for form in spans)
        print(f"{how:>8} {describe(pass_phrase)}: {shown}")
    others = set(earlier) - {pass_phrase for _, pass_phrase in newest}
    older = [(f"earlier {describe(pass_phrase)}", form, span) for pass_phrase in others
             for form, spans in copies_in(dump.memory, pass_phrase).items() for span in spans]
    print(f"         earlier pass phrases: {len(older)} ({len(dump.memory) >> 20} MiB dumped)")
    for what, form, span in found + older:
        print(f"         {form} copy of the {what} pass phrase {dump.where(*span)}")
    return len(found + older)


def pieces_of(pass_phrases):
    """Every PIECE_BYTES bytes of the pass phrases in a row, in each encoding
    they are held in, with the pass phrase, the encoding and the offset in it
    each piece comes from."""
    pieces = {}
    for pass_phrase in pass_phrases:
        for encoding in ("utf-8", "utf-16-le", "latin-1"):
            try:
                data = pass_phrase.encode(encoding)
            except UnicodeEncodeError:
                continue
            for start in range(len(data) - PIECE_BYTES + 1):
                pieces.setdefault(data[start:start + PIECE_BYTES], (pass_phrase, encoding, start))
    return pieces


def pieces_in(memory, start, end, pieces):
    """The stretches of memory[start:end] made of pieces, as (start, end,
    where the first piece comes from); pages of zeros hold none."""
    stretches = []
    for page in range(start, end, 4096):
        if memory.count(0, page, min(page + 4096, end)) == min(4096, end - page):
            continue
        for offset in range(page, min(page + 4096, end - PIECE_BYTES + 1)):
            origin = pieces.get(memory[offset:offset + PIECE_BYTES])
            if origin is None:
                continue
            if stretches and offset < stretches[-1][1]:
                stretches[-1][1] = offset + PIECE_BYTES
            else:
                stretches.append([offset, offset + PIECE_BYTES, origin])
    return stretches


def count_pieces(dump, pass_phrases):
    """Prints the pieces of the pass phrases that the threads' stacks and
    registers hold, and where each lies; returns how many it found."""
    pieces = pieces_of(pass_phrases)
    found = [("", *stretch) for start, end in dump.registers()
             for stretch in pieces_in(dump.memory, start, end, pieces)]
    found += [(f"on the stack of thread {thread}, ", *stretch) for thread, start, end in dump.stacks()
              for stretch in pieces_in(dump.memory, start, end, pieces)]
    print(f"         pieces of {PIECE_BYTES} bytes or more on the {len(dump.stack_pointers)} threads' stacks and in "
          f"their registers: {len(found)}")
    for place, start, end, (pass_phrase, encoding, offset) in found:
        print(f"         {end - start} bytes of the {describe(pass_phrase)} pass phrase in {encoding}, from byte "
              f"{offset}, {place}{dump.where(start, end)}")
    return len(found)


def settle(dump, copies, folder, name):
    """Keeps the first dump that holds copies in the folder as NAME (one is
    enough for gdb, and each is some 150 MiB), and discards the others;
    returns the copies."""
    if copies and not os.path.exists(folder):
        dump.keep(folder, name)
        print(f"         the dump is kept as {folder}/{name}.core, its mappings as {name}.maps")
    else:
        dump.discard()
    return copies


def what_was_heard(path):
    """Prints what the listener heard; returns how many events told more
    than a screen reader needs: from the password field, any character of a
    pass phrase where the mask belongs; from any object, a whole pass phrase."""
    events = [json.loads(line) for line in open(path, encoding="utf-8").read().splitlines()[1:]]
    password = [event for event in events if event["role"] == "password text"]
    typed = set("".join(PASS_PHRASES))
    telling = sum(1 for event in password if set(event["carried"] + (event["text"] or "")) & typed)
    everything = "".join(event["carried"] for event in events)
    telling += sum(1 for pass_phrase in PASS_PHRASES if pass_phrase in everything)
    masks = set("".join(event["carried"] + (event["text"] or "") for event in password)) - typed
    print(f"accessibility bus: {len(events)} text events, {len(password)} from the password field, "
          f"{telling} telling more than the mask ({' '.join(f'U+{ord(mask):04X}' for mask in sorted(masks))})")
    if not password:
        raise Failure("the listener heard no text event from the password field")
    return telling


def main(build_dir):
    for tool in ("Xvfb", "xkbcomp", "openbox", "xdotool", "xclip", "gdb", "gcore", "dbus-daemon"):
        if shutil.which(tool) is None:
            raise Skip(f"{tool} is missing")
    try:
        import pyatspi  # noqa: F401 (the listener's)
    except ImportError:
        raise Skip("pyatspi is missing")
    copies = 0
    # What a failing run found, for gdb: the last run's alone.
    kept = f"{build_dir}/calculator_memory-copies"
    shutil.rmtree(kept, ignore_errors=True)
    with tempfile.TemporaryDirectory(prefix="zorvan-memory.") as work:
        desktop = Desktop(work)
        try:
            desktop.start_x_server()
            desktop.start_session_bus()
            events = desktop.listen_to_text_events()
            desktop.give_keys_to([f"U{ord(character):04X}" for character in sorted(
                {character for text in PASS_PHRASES for character in text if not character.isascii()})]
                                 + list(DEAD_KEYS.values()))
            calculator = Calculator(build_dir, desktop)
            # A dump after each computation, while its pass phrase is the
            # newest; older ones are looked for again in each later dump.
            given = []
            composed = [text for text in PASS_PHRASES if any(map(dead_key_strokes, text))]
            # One ASCII and one beyond the Basic Multilingual Plane for the
            # ways the context menu and the primary selection take.
            few = [PASS_PHRASES[0], PASS_PHRASES[3]]
            for how, give, pass_phrases in (("typed", calculator.type, PASS_PHRASES),
                                            ("composed", calculator.compose, composed),
                                            ("pasted", calculator.paste, PASS_PHRASES),
                                            ("pasted", calculator.paste_in_pieces, [LONG_PASS_PHRASE]),
                                            ("menu", calculator.paste_from_menu, few),
                                            ("middle", calculator.paste_selection, few)):
                for pass_phrase in pass_phrases:
                    calculator.compute(give, pass_phrase)
                    dump = calculator.memory()
                    copies += settle(dump, count_copies(dump, [(how, pass_phrase)], given), kept,
                                     f"{len(given) + 1:02}-{how}")
                    given.append(pass_phrase)
            # At exit the field holds a pass phrase that was pasted over one
            # typed before it, and the long one pasted after it.
            typed, pasted = PASS_PHRASES[-1], PASS_PHRASES[-2]
            calculator.xdotool("key", *calculator.keys_to_password_field)
            calculator.type(typed)
            calculator.xdotool("key", "ctrl+a")
            calculator.paste(pasted)
            calculator.paste_in_pieces(LONG_PASS_PHRASE)
            print("at exit, with a pass phrase typed, one pasted over it and the long one after it in the field:")
            dump = calculator.memory_at_exit(lambda: calculator.xdotool("key", "Escape"))
            copies += settle(dump, count_copies(dump, [("typed", typed), ("pasted", pasted)],
                                                [text for text in given if text not in (typed, pasted)])
                             + count_pieces(dump, given), kept, "at-exit")
            telling = what_was_heard(events)
        finally:
            desktop.stop()
    if copies:
        raise Failure(f"the calculator's memory holds {copies} copies of pass phrases or pieces of them; the first "
                      f"dump that holds one is in {kept}")
    if telling:
        raise Failure(f"{telling} text events on the accessibility bus tell what the password field holds")


if __name__ == "__main__":
    try:
        main(os.path.abspath(sys.argv[1]))
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        sys.exit(SKIPPED)
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
