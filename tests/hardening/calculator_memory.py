"""What the calculator's memory holds of pass phrases once auto clear has run.

Usage: calculator_memory.py BUILD_DIR

Runs the calculator of the build on a private X server, types pass phrases
of 20, 61 and 150 characters, ASCII and not, into the password field as a
person would (xdotool), and computes each with auto clear on, checking its
response against zorvan-cli's. After each computation it dumps the running
process with gcore and searches the whole dump, released heap included, for
every pass phrase typed so far, whole: in UTF-8, in Latin-1 and in UTF-16
(little endian), the encodings the calculator, Qt and X hold text in, and
spread out as QLineEdit's undo record holds it. Any copy found fails the
test.

Exits with 77 (skipped) when a tool it needs is missing or the dump cannot
be taken: the calculator makes itself non-dumpable, so that only root (with
CAP_SYS_PTRACE) may dump it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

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
CHALLENGE_SEED = "test"
FIRST_SEQUENCE = 99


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
        self.environment = dict(os.environ, HOME=f"{work}/home", XDG_CONFIG_HOME=f"{work}/config",
                                XDG_CACHE_HOME=f"{work}/cache", XDG_RUNTIME_DIR=f"{work}/runtime",
                                LC_ALL="C.UTF-8")
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
            self.environment.pop(name, None)
        for directory in ("home", "config", "cache"):
            os.makedirs(f"{work}/{directory}")
        os.mkdir(f"{work}/runtime", 0o700)

    def start(self, command, **options):
        process = subprocess.Popen(command, env=self.environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **options)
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

    def give_keys_to(self, characters):
        """Loads a keymap with a key of its own for each of the characters.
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
        if len(spare) < len(characters):
            raise Failure(f"the keymap has {len(spare)} spare keys for {len(characters)} characters")
        keys = "".join(f'    key <{name}> {{ type= "ONE_LEVEL", symbols[Group1]= [ U{ord(character):04X} ] }};\n'
                       for name, character in zip(spare, characters))
        symbols_end = keymap.index("\n};", keymap.index("xkb_symbols")) + 1
        subprocess.run(["xkbcomp", "-", display], input=keymap[:symbols_end] + keys + keymap[symbols_end:],
                       env=self.environment, capture_output=True, text=True, timeout=STEP_SECONDS, check=True)

    def stop(self):
        for process in reversed(self.processes):
            process.kill()
            process.wait()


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
    return {name: len(form.findall(memory)) for name, form in forms_of(pass_phrase).items()}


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

    def compute(self, pass_phrase):
        """Types the pass phrase and computes; auto copy puts the response on
        the clipboard, which shows that the calculator got the pass phrase
        whole."""
        response = expected_response(self.build_dir, self.sequence, pass_phrase)
        self.xdotool("key", *self.keys_to_password_field)
        self.xdotool("type", "--delay", "8", "--", pass_phrase)
        self.xdotool("key", "Return")
        wait_until(f"the clipboard holds the response {response!r} to {pass_phrase!r}",
                   lambda: self.clipboard() == response)
        self.keys_to_password_field = ["shift+Tab"]
        self.sequence -= 1  # auto decrement

    def memory(self):
        """Everything the process holds, from a core file that gcore writes."""
        core = f"{self.desktop.work}/core"
        result = subprocess.run(["gcore", "-o", core, str(self.process.pid)], capture_output=True, text=True,
                                timeout=120)
        path = f"{core}.{self.process.pid}"
        if result.returncode != 0 or not os.path.exists(path):
            raise Skip(f"gcore cannot dump the calculator, which only root may: {result.stderr.strip()}")
        with open(path, "rb") as core_file:
            memory = core_file.read()
        os.remove(path)
        return memory


def main(build_dir):
    for tool in ("Xvfb", "xkbcomp", "openbox", "xdotool", "xclip", "gcore"):
        if shutil.which(tool) is None:
            raise Skip(f"{tool} is missing")
    copies = 0
    with tempfile.TemporaryDirectory(prefix="zorvan-memory.") as work:
        desktop = Desktop(work)
        try:
            desktop.start_x_server()
            desktop.give_keys_to(sorted({character for text in PASS_PHRASES for character in text
                                         if not character.isascii()}))
            calculator = Calculator(build_dir, desktop)
            # A dump after each computation, while its pass phrase is the
            # newest; older ones are looked for again in each later dump.
            for typed, pass_phrase in enumerate(PASS_PHRASES, start=1):
                calculator.compute(pass_phrase)
                memory = calculator.memory()
                counts = copies_in(memory, pass_phrase)
                earlier = sum(sum(copies_in(memory, older).values()) for older in PASS_PHRASES[:typed - 1])
                copies += sum(counts.values()) + earlier
                shown = ", ".join(f"{name} {count}" for name, count in counts.items())
                print(f"{len(pass_phrase):3} characters, {'ASCII' if pass_phrase.isascii() else 'not ASCII'}: "
                      f"{shown}; earlier pass phrases: {earlier} ({len(memory) >> 20} MiB dumped)")
        finally:
            desktop.stop()
    if copies:
        raise Failure(f"the calculator's memory holds {copies} whole copies of pass phrases after auto clear")


if __name__ == "__main__":
    try:
        main(os.path.abspath(sys.argv[1]))
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        sys.exit(SKIPPED)
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
