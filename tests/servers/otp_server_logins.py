"""zorvan-cli's responses, accepted by real one-time password servers.

Usage: otp_server_logins.py COMMAND...

COMMAND runs zorvan-cli: its path (build/bin/zorvan-cli), or the Windows
program under wine (scripts/wine-run SESSION build-windows/bin/zorvan-cli.exe).

Each server that serves here gets one user per digest (MD4, MD5, SHA-1),
and each user logs in over SASL OTP (RFC 2444): the client names itself, the
server sends its challenge ("otp-md5 499 ke1234 ext"), and zorvan-cli's
answer to it goes back as an RFC 2243 typed response: its six words after
"word:" and its hex after "hex:", what it prints with -e and -e -x, and its
re-initialisations with --init, "init-word:" to a new pass phrase, seed and
sequence number and "init-hex:" to the defaults. Each login must be
accepted, and the next challenge must carry the sequence number lowered by
one, or the new sequence's: the server moved the sequence on, as a real one
does, and the new pass phrase logs in.

The servers, each from a private configuration in a temporary folder:
- Dovecot's IMAP server, started on the loopback on a free port for each
  user and stopped whatever happens, with an SQLite user table and an update
  query; logins over IMAP AUTHENTICATE OTP. Dovecot 2.3 (Debian 12) and 2.4
  (Debian 13) each get their own configuration language. The SHA-1 user's credentials
  come from Dovecot's own `doveadm pw -s OTP`, so its seed and pass phrase
  are crunched by code other than Zorvan's; the MD4 and MD5 users' from
  zorvan-cli, one step above the first login.
- Cyrus SASL's sample server with its OTP plugin, one process a login, on a
  sasldb whose credentials the plugin makes itself from each pass phrase.

A server that cannot run here is left out, saying why: no Dovecot, not root
(Dovecot starts as root and drops to its own users), a Dovecot or Cyrus SASL
without OTP. The test exits with 77 (skipped) when no server serves.
"""

import base64
import ctypes
import os
import shutil
import select
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WAIT_SECONDS = 10
STOP_SECONDS = 2
DOVECOT = "/usr/sbin/dovecot"
DOVEADM = "/usr/bin/doveadm"
SASL_SAMPLE_SERVER = "/usr/sbin/sasl-sample-server"
SASLPASSWD = "/usr/sbin/saslpasswd2"

# The digests, each with its user and pass phrase on every server.
USERS = [
    ("md4", "md4user", "AbCdEfGhIjK"),
    ("md5", "md5user", "This is a test."),
    ("sha1", "sha1user", "OTP's are good"),
]


class Skip(Exception):
    pass


class Failure(Exception):
    pass


class User:
    def __init__(self, name, pass_phrase):
        self.name = name
        self.pass_phrase = pass_phrase


def zorvan_cli(cli, arguments, pass_phrase):
    result = subprocess.run([*cli, *arguments], input=pass_phrase + "\n", capture_output=True, text=True,
                            timeout=WAIT_SECONDS)
    if result.returncode != 0:
        raise Failure(f"zorvan-cli {' '.join(arguments)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout.strip()


def end_with_this_test():
    """In a server's process before it starts: a test killed outright (a
    timeout) still ends the server, which ends its own processes."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def stop(process):
    """Ends `process`; what it wrote on the pipe it was given."""
    process.terminate()
    try:
        said, _ = process.communicate(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        said, _ = process.communicate()
    return said or ""


def free_loopback_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def dovecot_version():
    """(2, 3) for "2.3.19.1 (9b53102964)"."""
    said = subprocess.run([DOVECOT, "--version"], capture_output=True, text=True, timeout=WAIT_SECONDS).stdout
    try:
        return tuple(int(part) for part in said.split()[0].split(".")[:2])
    except (IndexError, ValueError):
        raise Failure(f"dovecot --version said {said!r}")


class Dovecot:
    """Dovecot's IMAP server of this machine, on a private configuration."""

    def __init__(self, work, cli):
        if not os.path.exists(DOVECOT):
            raise Skip(f"no Dovecot ({DOVECOT}): install dovecot-imapd and dovecot-sqlite")
        if os.geteuid() != 0:
            raise Skip("Dovecot starts as root, and this test does not run as root")
        self.version = dovecot_version()
        self.name = f"Dovecot {'.'.join(map(str, self.version))}"
        self.work = work
        os.mkdir(work)
        self.database = os.path.join(work, "users.db")
        self.log = os.path.join(work, "dovecot.log")
        self.process = None
        self.port = None
        self.users = [User(name, pass_phrase) for _, name, pass_phrase in USERS]
        with sqlite3.connect(self.database) as table:
            table.execute("CREATE TABLE users (userid TEXT PRIMARY KEY, password TEXT)")
            table.executemany("INSERT INTO users VALUES (?, ?)",
                              [(user.name, "{OTP}" + self.credentials(cli, digest, user))
                               for (digest, _, _), user in zip(USERS, self.users)])
        # The mail processes run as nobody, in homes of their own.
        os.chmod(os.path.dirname(work), 0o711)
        os.chmod(work, 0o711)
        for user in self.users:
            home = os.path.join(work, "home", user.name)
            os.makedirs(home)
            shutil.chown(home, "nobody", "nogroup")

    @staticmethod
    def credentials(cli, digest, user):
        """"md5 500 ke1234 505d889f90085847": the key of the last response."""
        if digest != "sha1":
            seed = "ke1234"
            key = zorvan_cli(cli, ["-x", f"otp-{digest} 500 {seed}"], user.pass_phrase).replace(" ", "")
            return f"{digest} 500 {seed} {key}"
        made = subprocess.run([DOVEADM, "pw", "-s", "OTP", "-p", user.pass_phrase], capture_output=True, text=True,
                              timeout=WAIT_SECONDS)
        if "Unknown scheme" in made.stderr:
            raise Skip(f"this Dovecot has no OTP: {made.stderr.strip()}")
        if made.returncode != 0 or not made.stdout.startswith("{OTP}sha1 "):
            raise Failure(f"doveadm pw -s OTP gave no SHA-1 credentials: {made.stdout.strip()} {made.stderr.strip()}")
        return made.stdout.strip()[len("{OTP}"):]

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
            # A process group of its own, so that stop() ends every process
            # of the server.
            self.process = subprocess.Popen([DOVECOT, "-F", "-c", config], stdout=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE, text=True, start_new_session=True,
                                            preexec_fn=end_with_this_test)
            deadline = time.monotonic() + WAIT_SECONDS
            while time.monotonic() < deadline and self.process.poll() is None:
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
        standard error. Its state is all in the temporary folder, so a
        server slow to end is killed."""
        if self.process is None:
            return ""
        process, self.process = self.process, None
        process.terminate()
        try:
            said, _ = process.communicate(timeout=STOP_SECONDS)
        except subprocess.TimeoutExpired:
            said = ""
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass  # all ended already
        process.communicate()
        return said or ""

    def log_in(self, user, respond):
        """AUTHENTICATE OTP as `user`; `respond` turns the server's challenge
        into the response. The challenge, the response, whether the server
        accepted it and what it said."""
        imap, challenge = self.challenge_for(user)
        try:
            response = respond(challenge)
            imap.send(base64.b64encode(response.encode()).decode())
            verdict = imap.line()
            accepted = verdict.startswith("a1 OK")
            if accepted:
                imap.send("a2 LOGOUT")
            return challenge, response, accepted, verdict
        finally:
            imap.close()

    def challenge_for(self, user):
        """An IMAP connection in the middle of AUTHENTICATE OTP as `user`,
        and the challenge the server sent.

        Dovecot's auth worker aborts after each update of credentials (a
        failed assertion, in its log) and is started again; a login in the
        meantime is refused as a temporary failure before its challenge, so
        it is tried again, within the wait."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            imap = ImapConnection(self.port)
            if "AUTH=OTP" not in imap.greeting:
                imap.close()
                raise Skip(f"{self.name} offers no OTP mechanism: {imap.greeting}")
            imap.send("a1 AUTHENTICATE OTP")
            imap.continuation()
            imap.send(base64.b64encode(b"\0" + user.name.encode()).decode())  # no authzid, then the authcid
            line = imap.line()
            if line.startswith("+"):
                return imap, base64.b64decode(line[1:].strip()).decode()
            imap.close()
            if "[UNAVAILABLE]" not in line or time.monotonic() > deadline:
                raise Failure(f"{self.name} sent {user.name} no challenge: {line}")
            time.sleep(0.05)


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


class CyrusSample:
    """Cyrus SASL's sample server: one SASL exchange a process, in lines of
    "S: BASE64" from the server and "C: BASE64" from the client."""

    name = "Cyrus SASL's sample server"

    def __init__(self, work):
        for program in (SASL_SAMPLE_SERVER, SASLPASSWD):
            if not os.path.exists(program):
                raise Skip(f"no {program}: install sasl2-bin and libsasl2-modules-otp")
        self.work = work
        os.mkdir(work)
        self.sasldb = os.path.join(work, "sasldb2")
        # The plugin digests with OpenSSL, whose MD4 lives in its legacy
        # provider, off by default.
        openssl = os.path.join(work, "openssl.cnf")
        with open(openssl, "w") as file:
            file.write("openssl_conf = init\n[init]\nproviders = providers\n"
                       "[providers]\ndefault = on\nlegacy = on\n[on]\nactivate = 1\n")
        # The server reads one configuration for all: each user's credentials
        # name their own digest.
        self.environment = dict(os.environ, OPENSSL_CONF=openssl, SASL_CONF_PATH=self.configuration("md5"))
        self.users = []
        for digest, name, pass_phrase in USERS:
            # The plugin makes the credentials, with the digest of the
            # configuration it reads.
            made = subprocess.run([SASLPASSWD, "-f", self.sasldb, "-a", "sample", "-p", "-c", name],
                                  input=pass_phrase, capture_output=True, text=True, timeout=WAIT_SECONDS,
                                  env=dict(self.environment, SASL_CONF_PATH=self.configuration(digest)))
            if made.returncode != 0:
                raise Failure(f"saslpasswd2 made no {digest} credentials ({made.returncode}): {made.stderr.strip()}")
            self.users.append(User(name, pass_phrase))

    def configuration(self, digest):
        """The folder of a sample.conf that makes `digest` credentials."""
        folder = os.path.join(self.work, digest)
        if not os.path.isdir(folder):
            os.mkdir(folder)
            with open(os.path.join(folder, "sample.conf"), "w") as file:
                file.write(f"pwcheck_method: auxprop\nauxprop_plugin: sasldb\nsasldb_path: {self.sasldb}\n"
                           f"mech_list: otp\notp_mda: {digest}\n")
        return folder

    def start(self):
        pass

    def stop(self):
        pass

    def log_in(self, user, respond):
        # stdbuf: the server writes through stdio, which would hold its
        # lines back from a pipe.
        process = subprocess.Popen(["stdbuf", "-oL", SASL_SAMPLE_SERVER, "-s", "sample", "-m", "OTP"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   env=self.environment, preexec_fn=end_with_this_test)
        lines = LineReader(process.stdout.fileno())
        said = []
        try:
            def server_turn():
                """What the server sends before it waits for the client."""
                sent = None
                while True:
                    line = lines.next_line()
                    said.append(line)
                    if line.startswith("S:"):
                        sent = base64.b64decode(line[2:].strip()).decode(errors="replace")
                    if line.startswith("Waiting for client"):
                        return sent
                    if "Negotiation complete" in line or "failure" in line:
                        return None

            def client_turn(text):
                process.stdin.write(b"C: " + base64.b64encode(text.encode()) + b"\n")
                process.stdin.flush()

            if "OTP" not in (server_turn() or ""):
                raise Skip(f"{self.name} offers no OTP mechanism: {' / '.join(said)}")
            client_turn("OTP")
            server_turn()
            client_turn("\0" + user.name)  # no authzid, then the authcid
            challenge = server_turn()
            if challenge is None:
                raise Failure(f"{self.name} sent no challenge to {user.name}: {' / '.join(said)}")
            response = respond(challenge)
            client_turn(response)
            server_turn()
            accepted = "Negotiation complete" in said[-1]
            return challenge, response, accepted, said[-1]
        finally:
            stop(process)


class LineReader:
    """The lines a process writes on a pipe, each within the wait."""

    def __init__(self, fd):
        self.fd = fd
        self.pending = b""

    def next_line(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise Failure(f"the server said nothing more within {WAIT_SECONDS} s after {self.pending!r}")
            piece = os.read(self.fd, 4096)
            if not piece:
                raise Failure(f"the server ended after {self.pending!r}")
            self.pending += piece
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode(errors="replace")


class Form:
    """One way to answer: zorvan-cli's options, and the RFC 2243 type put
    before what it prints ("" when it prints the type itself)."""

    def __init__(self, prefix, *options):
        self.prefix = prefix
        self.options = list(options)
        self.command = " ".join(["zorvan-cli", *options])

    def respond(self, cli, user, challenge):
        return self.prefix + zorvan_cli(cli, [*self.options, challenge], user.pass_phrase)

    def accepted(self, user, challenge):
        """What the server's next challenge must carry, the sequence number
        and the seed, once it took the response."""
        _, sequence, seed = challenge.split()[:3]
        return int(sequence) - 1, seed


class InitForm(Form):
    """A re-initialisation: the response, the new parameters and the new
    sequence's first response, with a new pass phrase or the current one."""

    def __init__(self, options, new_parameters, new_pass_phrase):
        super().__init__("", "--init", *options)
        self.new_sequence, self.new_seed = new_parameters
        self.new_pass_phrase = new_pass_phrase

    def respond(self, cli, user, challenge):
        # The current pass phrase on the first line, the new one on the
        # second; none keeps the current one.
        pass_phrase = user.pass_phrase + ("\n" + self.new_pass_phrase if self.new_pass_phrase else "")
        return zorvan_cli(cli, [*self.options, challenge], pass_phrase)

    def accepted(self, user, challenge):
        if self.new_pass_phrase:
            user.pass_phrase = self.new_pass_phrase
        return self.new_sequence - 1, self.new_seed


# Every form of answer; each login after the first shows that the one before
# it moved the sequence on, or re-initialised it.
FORMS = [
    Form("word:"),
    Form("hex:", "-x"),
    Form("", "-e"),
    Form("", "-e", "-x"),
    InitForm(["--new-sequence", "100", "--new-seed", "zorvan1"], (100, "zorvan1"), "a new pass phrase"),
    Form("word:"),
    InitForm(["-x"], (499, "zorvan2"), None),  # the defaults: 499, and the seed's number raised by one
    Form("", "-e", "-x"),
    Form("", "-e"),
]


def log_in_with_every_form(cli, server, user):
    """The failures, each as a line."""
    failures = []
    expected = None
    for form in FORMS:
        challenge, response, accepted, verdict = server.log_in(user, lambda text: form.respond(cli, user, text))
        what = f"{server.name}, {user.name}: to \"{challenge}\" {form.command} gave \"{response}\""
        _, sequence, seed = challenge.split()[:3]
        if expected is not None and (int(sequence), seed) != expected:
            failures.append(f"{what}; the challenge before it asked for sequence {expected[0]}, seed {expected[1]}")
        if not accepted:
            failures.append(f"{what}, which the server refused: {verdict}")
            return failures
        expected = form.accepted(user, challenge)
        print(f"{what}: logged in")
    return failures


def run(cli):
    work = tempfile.mkdtemp(prefix="zorvan-otp-servers-")
    served = False
    skipped = []
    try:
        for make in (lambda: Dovecot(os.path.join(work, "dovecot"), cli),
                     lambda: CyrusSample(os.path.join(work, "cyrus"))):
            try:
                server = make()
            except Skip as reason:
                skipped.append(str(reason))
                print(f"left out: {reason}")
                continue
            failures = []
            try:
                # A server started afresh for each user: Dovecot's auth
                # worker aborts after each update of credentials, and its
                # master waits 2, 4, 8, 16 s and longer before starting it
                # again the more often it happens.
                for user in server.users:
                    server.start()
                    failures += log_in_with_every_form(cli, server, user)
                    server.stop()
            except Skip as reason:
                skipped.append(str(reason))
                print(f"left out: {reason}")
                continue
            finally:
                server.stop()
            if failures:
                log = server.log_text() if isinstance(server, Dovecot) else ""
                raise Failure("\n".join(failures) + (f"\n--- the server's log:\n{log}" if log else ""))
            served = True
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if not served:
        raise Skip("; ".join(skipped))


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    # A stop from ctest or a person still stops the servers.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped by SIGTERM"))
    try:
        run(sys.argv[1:])
    except Skip as reason:
        print(f"SKIP: {reason}")
        return SKIPPED
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
