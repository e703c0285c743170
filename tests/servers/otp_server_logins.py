"""zorvan-cli's responses, accepted by a real one-time password server.

Usage: otp_server_logins.py ZORVAN_CLI

Starts Dovecot's IMAP server on the loopback, from a private configuration
in a temporary folder, with an SQLite user table of RFC 2289 credentials:
one user per digest (MD4, MD5, SHA-1), and an update query, so that the
server moves each user's sequence on as a real one does. Each user then logs
in over IMAP AUTHENTICATE OTP (RFC 2444): the client names itself, the
server sends its challenge ("otp-md5 499 ke1234 ext"), and zorvan-cli's
output goes back as an RFC 2243 typed response, "word:" with the six words
and "hex:" with the hex. After each login the next challenge must carry the
sequence number lowered by one. The server is stopped whatever happens.

The SHA-1 user's credentials come from Dovecot's own `doveadm pw -s OTP`,
so its seed and pass phrase are crunched by code other than Zorvan's; the
MD4 and MD5 users' come from zorvan-cli one step above the first login.

Exits with 77 (skipped), saying why, where the server cannot run: no Dovecot,
not root (Dovecot starts as root and drops to its own users), or a Dovecot
without the OTP mechanism.
"""

import base64
import ctypes
import os
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WAIT_SECONDS = 10
DOVECOT = "/usr/sbin/dovecot"
DOVEADM = "/usr/bin/doveadm"


class Skip(Exception):
    pass


class Failure(Exception):
    pass


class User:
    def __init__(self, name, pass_phrase, credentials):
        self.name = name
        self.pass_phrase = pass_phrase
        self.credentials = credentials  # "md5 500 ke1234 505d889f90085847"


def zorvan_cli(cli, arguments, pass_phrase):
    result = subprocess.run([cli, *arguments], input=pass_phrase + "\n", capture_output=True, text=True,
                            timeout=WAIT_SECONDS)
    if result.returncode != 0:
        raise Failure(f"zorvan-cli {' '.join(arguments)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout.strip()


def end_with_this_test():
    """In the server's process before it starts: a test killed outright
    (a timeout) still ends the server, which ends its own processes."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def free_loopback_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def users_of(cli):
    """One user per digest, each with its own pass phrase."""
    def from_zorvan(algorithm, sequence, seed, pass_phrase):
        key = zorvan_cli(cli, ["-x", f"otp-{algorithm} {sequence} {seed}"], pass_phrase).replace(" ", "")
        return f"{algorithm} {sequence} {seed} {key}"

    sha1_pass_phrase = "Dovecot's own key crunch"
    made = subprocess.run([DOVEADM, "pw", "-s", "OTP", "-p", sha1_pass_phrase], capture_output=True, text=True,
                          timeout=WAIT_SECONDS)
    if "Unknown scheme" in made.stderr:
        raise Skip(f"this Dovecot has no OTP: {made.stderr.strip()}")
    if made.returncode != 0 or not made.stdout.startswith("{OTP}sha1 "):
        raise Failure(f"doveadm pw -s OTP gave no SHA-1 credentials: {made.stdout.strip()} {made.stderr.strip()}")
    return [
        User("md4user", "AbCdEfGhIjK", from_zorvan("md4", 100, "alpha1", "AbCdEfGhIjK")),
        User("md5user", "This is a test.", from_zorvan("md5", 500, "ke1234", "This is a test.")),
        User("sha1user", sha1_pass_phrase, made.stdout.strip()[len("{OTP}"):]),
    ]


def dovecot_version():
    """(2, 3) for "2.3.19.1 (9b53102964)"."""
    said = subprocess.run([DOVECOT, "--version"], capture_output=True, text=True, timeout=WAIT_SECONDS).stdout
    try:
        return tuple(int(part) for part in said.split()[0].split(".")[:2])
    except (IndexError, ValueError):
        raise Failure(f"dovecot --version said {said!r}")


class Dovecot:
    """Dovecot's IMAP server of this machine, on a private configuration."""

    def __init__(self, work, users):
        self.version = dovecot_version()
        self.work = work
        self.database = os.path.join(work, "users.db")
        self.log = os.path.join(work, "dovecot.log")
        self.process = None
        self.port = None
        with sqlite3.connect(self.database) as table:
            table.execute("CREATE TABLE users (userid TEXT PRIMARY KEY, password TEXT)")
            table.executemany("INSERT INTO users VALUES (?, ?)", [(u.name, "{OTP}" + u.credentials) for u in users])
        # The mail processes run as nobody, in homes of their own.
        os.chmod(work, 0o711)
        for user in users:
            home = os.path.join(work, "home", user.name)
            os.makedirs(home)
            shutil.chown(home, "nobody", "nogroup")

    def credentials(self, user):
        with sqlite3.connect(self.database) as table:
            (password,) = table.execute("SELECT password FROM users WHERE userid = ?", (user.name,)).fetchone()
        return password.removeprefix("{OTP}")

    def configuration(self):
        """dovecot.conf in the language of this Dovecot: 2.4 brought a new
        one, in which the SQL settings moved into the main file."""
        common = f"""
base_dir = {self.work}/run
state_dir = {self.work}/state
instance_name = zorvan-otp-test-{os.getpid()}
listen = 127.0.0.1
protocols = imap
ssl = no
auth_mechanisms = otp
auth_verbose = yes
log_path = {self.log}
service imap-login {{
  inet_listener imap {{
    port = {self.port}
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
"""
        if self.version < (2, 4):
            sql = os.path.join(self.work, "sql.conf.ext")
            with open(sql, "w") as file:
                file.write(f"driver = sqlite\n"
                           f"connect = {self.database}\n"
                           f"password_query = SELECT userid AS user, password FROM users WHERE userid = '%u'\n"
                           f"update_query = UPDATE users SET password = '%w' WHERE userid = '%u'\n")
            return common + f"""
disable_plaintext_auth = no
mail_location = maildir:~/Maildir
passdb {{
  driver = sql
  args = {sql}
}}
userdb {{
  driver = static
  args = uid=nobody gid=nogroup home={self.work}/home/%u
}}
"""
        return f"""
dovecot_config_version = 2.4.0
dovecot_storage_version = 2.4.0
""" + common + f"""
auth_allow_cleartext = yes
mail_driver = maildir
mail_path = ~/Maildir
sql_driver = sqlite
sqlite_path = {self.database}
passdb sql {{
  query = SELECT userid AS user, password FROM users WHERE userid = '%{{user}}'
  update_query = UPDATE users SET password = '%{{password}}' WHERE userid = '%{{user}}'
}}
userdb static {{
  fields {{
    uid = nobody
    gid = nogroup
    home = {self.work}/home/%{{user}}
  }}
}}
"""

    def log_text(self):
        try:
            with open(self.log, errors="replace") as file:
                return file.read()
        except FileNotFoundError:
            return ""

    def start(self):
        # The port is free when chosen, and may be taken before the server
        # binds it: then another one.
        for _ in range(3):
            self.port = free_loopback_port()
            config = os.path.join(self.work, "dovecot.conf")
            with open(config, "w") as file:
                file.write(self.configuration())
            self.process = subprocess.Popen([DOVECOT, "-F", "-c", config], stdout=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE, text=True, preexec_fn=end_with_this_test)
            deadline = time.monotonic() + WAIT_SECONDS
            while time.monotonic() < deadline:
                if self.process.poll() is not None:
                    break
                try:
                    socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                    return
                except OSError:
                    time.sleep(0.05)
            said = self.stop() + self.log_text()
            if "Address already in use" not in said:
                raise Failure(f"Dovecot did not start within {WAIT_SECONDS} s: {said.strip()}")
        raise Failure("Dovecot found no free port in three tries")

    def stop(self):
        """Ends the server and every process it started; what it said on
        standard error."""
        if self.process is None:
            return ""
        process, self.process = self.process, None
        process.terminate()
        try:
            _, errors = process.communicate(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            _, errors = process.communicate()
        return errors or ""


class ImapConnection:
    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=WAIT_SECONDS)
        self.file = self.socket.makefile("rwb")
        self.greeting = self.line()

    def close(self):
        self.file.close()
        self.socket.close()

    def line(self):
        line = self.file.readline()
        if not line.endswith(b"\r\n"):
            raise Failure(f"the server closed the connection or sent a broken line: {line!r}")
        return line[:-2].decode()

    def send(self, text):
        self.file.write(text.encode() + b"\r\n")
        self.file.flush()

    def continuation(self):
        line = self.line()
        if not line.startswith("+"):
            raise Failure(f"the server ended the exchange: {line}")
        return base64.b64decode(line[1:].strip()).decode()


def log_in(port, user, respond):
    """AUTHENTICATE OTP as `user`; `respond` turns the server's challenge
    into the response. The challenge, the response and the server's last
    line, which begins with "a1 OK" when the login was accepted."""
    imap = ImapConnection(port)
    try:
        if "AUTH=OTP" not in imap.greeting:
            raise Skip(f"the server offers no OTP mechanism: {imap.greeting}")
        imap.send("a1 AUTHENTICATE OTP")
        imap.continuation()
        imap.send(base64.b64encode(b"\0" + user.name.encode()).decode())  # no authzid, then the authcid
        challenge = imap.continuation()
        response = respond(challenge)
        imap.send(base64.b64encode(response.encode()).decode())
        verdict = imap.line()
        if verdict.startswith("a1 OK"):
            imap.send("a2 LOGOUT")
        return challenge, response, verdict
    finally:
        imap.close()


class Form:
    """One way to answer: zorvan-cli's options, and the RFC 2243 type put
    before what it prints ("" when it prints the type itself)."""

    def __init__(self, prefix, *options):
        self.prefix = prefix
        self.options = list(options)
        self.command = " ".join(["zorvan-cli", *options])

    def respond(self, cli, user, challenge):
        return self.prefix + zorvan_cli(cli, [*self.options, challenge], user.pass_phrase)

    def next_sequence_and_seed(self, challenge):
        """What the server's next challenge must carry."""
        _, sequence, seed = challenge.split()[:3]
        return int(sequence) - 1, seed


FORMS = [
    Form("word:"),
    Form("hex:", "-x"),
]


def log_in_with_every_form(cli, server, user):
    """The failures, each as a line."""
    failures = []
    for form in FORMS:
        challenge, response, verdict = log_in(server.port, user, lambda text: form.respond(cli, user, text))
        what = f"{user.name}: to \"{challenge}\" {form.command} gave \"{response}\""
        if not verdict.startswith("a1 OK"):
            failures.append(f"{what}, which the server refused: {verdict}")
            continue
        # The stored credentials are those of the last response; the next
        # challenge is one step below them.
        algorithm, sequence, seed, _ = server.credentials(user).split()
        expected_sequence, expected_seed = form.next_sequence_and_seed(challenge)
        if (int(sequence) - 1, seed) != (expected_sequence, expected_seed):
            failures.append(f"{what}; the server now holds \"{algorithm} {sequence} {seed}\"")
        print(f"{what}: logged in")
    return failures


def run(cli):
    if not os.path.exists(DOVECOT):
        raise Skip(f"no Dovecot ({DOVECOT}): install dovecot-imapd and dovecot-sqlite")
    if os.geteuid() != 0:
        raise Skip("Dovecot starts as root, and this test does not run as root")

    users = users_of(cli)
    work = tempfile.mkdtemp(prefix="zorvan-otp-server-")
    server = Dovecot(work, users)
    try:
        server.start()
        failures = [failure for user in users for failure in log_in_with_every_form(cli, server, user)]
        if failures:
            raise Failure("\n".join(failures) + "\n--- the server's log:\n" + server.log_text())
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    # A stop from ctest or a person still stops the server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped by SIGTERM"))
    try:
        run(sys.argv[1])
    except Skip as reason:
        print(f"SKIP: {reason}")
        return SKIPPED
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
