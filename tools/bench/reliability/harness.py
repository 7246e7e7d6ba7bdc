"""What the kill roads (tools/bench/reliability/run) and the upload benchmark
(tools/bench/upload/run) share: a program folder of their own beside the
build, the sandbox service on a free loopback port, the data roots of a user
below a temporary folder, velmora-cli runs, kills at a chosen moment and the
checks of SQLite files and moved files."""

import base64
import hashlib
import json
import os
import pathlib
import pwd
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

TOP = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(TOP / "tools" / "letters"))
import letters  # noqa: E402


def build_folder(argument):
    """The build folder named on the command line, else build/ of the tree."""
    return pathlib.Path(argument or TOP / "build").resolve()


def sandbox_program(build):
    for candidate in (build / "bin" / "velmora-sandbox", build / "tools" / "sandbox-service" / "velmora-sandbox"):
        if candidate.exists():
            return candidate
    sys.exit("velmora-sandbox is not built below %s" % build)


class ProgramFolder:
    """A program folder of its own: the given programs of build/bin with the
    built res/ and media/, so that its res/global.ini can name the sandbox
    without touching the build. Programs are copied, not linked: a program
    finds its folder from its own path."""

    def __init__(self, build, folder, programs):
        self.path = pathlib.Path(folder)
        self.path.mkdir(parents=True)
        shutil.copytree(build / "bin" / "res", self.path / "res")
        shutil.copytree(build / "bin" / "media", self.path / "media")
        for name in programs:
            shutil.copy2(build / "bin" / name, self.path / name)
        self.provider_id = self._setting("providerid")

    def program(self, name):
        return str(self.path / name)

    def add_script(self, name, text):
        script = self.path / name
        script.write_text(text)
        script.chmod(0o755)

    def point_at(self, service):
        """Names the sandbox's addresses in res/global.ini. The sandbox keeps its
        data in the folder's sandbox/, where the shipped cafile looks for its
        certificate authority."""
        if service.data != self.path / "sandbox":
            sys.exit("the sandbox of a program folder keeps its data in its sandbox/")
        config = self.path / "res" / "global.ini"
        config.write_text(config.read_text(encoding="utf-8").replace("https://127.0.0.1:8443", service.base_url),
                          encoding="utf-8")

    def _setting(self, key):
        for line in (self.path / "res" / "global.ini").read_text(encoding="utf-8").splitlines():
            if line.startswith(key + "="):
                return line.split("=", 1)[1].strip()
        sys.exit("res/global.ini names no " + key)


class User:
    """The data roots of one user below `root`: the application data folder
    with Velmora.ini and main.db, the spool root, the runtime folder of the
    instance locks and the temporary folder."""

    def __init__(self, root, provider_id, spool_root=None):
        self.root = pathlib.Path(root)
        self.spool_root = pathlib.Path(spool_root) if spool_root else self.root / "common"
        for folder in ("appdata", "runtime", "tmp"):
            (self.root / folder).mkdir(parents=True, exist_ok=True)
        (self.root / "runtime").chmod(0o700)
        self.spool_root.mkdir(parents=True, exist_ok=True)
        self.appdata = self.root / "appdata" / "velmora" / provider_id
        self.spool = self.spool_root / "velmora" / provider_id / login_name()
        self.env = dict(os.environ, VELMORA_APPDATA_ROOT=str(self.root / "appdata"),
                        VELMORA_COMMON_APPDATA_ROOT=str(self.spool_root),
                        XDG_RUNTIME_DIR=str(self.root / "runtime"), TMPDIR=str(self.root / "tmp"))
        self.env.pop("VELMORA_DEBUGLOG", None)

    @property
    def main_db(self):
        return self.appdata / "main.db"

    def save_login(self, name, password):
        """[userdata] of Velmora.ini, the password in the programs' encoding."""
        self.appdata.mkdir(parents=True, exist_ok=True)
        ini = self.appdata / "Velmora.ini"
        lines = ini.read_text(encoding="utf-8").splitlines() if ini.exists() else []
        lines += ["[userdata]", "userid=" + name, "password=" + encode_password(password)]
        ini.write_text("\r\n".join(lines) + "\r\n", encoding="utf-8")


def login_name():
    return pwd.getpwuid(os.getuid()).pw_name


_STANDARD = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
_VELMORA = b"Qm7Xk2Rb9TfLw4Hc-Zp8Ny1Ds6Jv3Gq5Ex0Ut_MhPaWjCrKoBiVgSzAnYuFeIdOl"


def encode_password(plain):
    """The password as Velmora.ini keeps it: Base64's bit groups over the programs' own alphabet."""
    encoded = base64.b64encode(plain.encode("latin-1")).rstrip(b"=")
    return encoded.translate(bytes.maketrans(_STANDARD, _VELMORA)).decode("ascii")


class Sandbox:
    """velmora-sandbox on a free loopback port with its data in `data` and the
    accounts (name, password, fund) in a file of the user's alone beside it;
    its request lines go to sandbox.log beside the data. Ends with SIGTERM."""

    def __init__(self, build, data, accounts):
        self.data = pathlib.Path(data)
        self.log_path = self.data.parent / (self.data.name + ".log")
        accounts_path = self.data.parent / (self.data.name + ".accounts")
        with os.fdopen(os.open(accounts_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w",
                       encoding="utf-8") as accounts_file:
            for name, password, fund in accounts:
                accounts_file.write("%s:%s:%d\n" % (name, password, fund))
        argv = [str(sandbox_program(build)), "--data", str(self.data), "--port", "0",
                "--accounts-file", str(accounts_path)]
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT)
        values = {}
        deadline = time.monotonic() + 30
        while "ready" not in values:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                sys.exit("velmora-sandbox did not start:\n" + self.log_path.read_text(errors="replace"))
            time.sleep(0.05)
            for line in self.log_path.read_text(errors="replace").splitlines():
                key, _, value = line.partition(": ")
                values[key] = value
        self.base_url = "https://127.0.0.1:" + values["port"]
        self.backend = values["backend"]
        self.ca_certificate = pathlib.Path(values["ca-certificate"])
        self.database = pathlib.Path(values["database"])

    def ensure_running(self):
        """Ends the script when the sandbox ended: nothing checked after that would be true."""
        if self.process.poll() is not None:
            sys.exit("velmora-sandbox ended (%d):\n%s" % (self.process.returncode,
                                                         self.log_path.read_text(errors="replace")[-2000:]))

    def order_count(self, account):
        with read_only(self.database) as db:
            return db.execute("SELECT count(*) FROM Orders WHERE Account = ?", (account,)).fetchone()[0]

    def orders(self, account):
        """The account's orders: (UniqueId, Recipient, Md5 of the kept PDF as stated, MD5 of the kept bytes)."""
        with read_only(self.database) as db:
            rows = db.execute("SELECT UniqueId, Recipient, Md5, Data FROM Orders WHERE Account = ? ORDER BY rowid",
                              (account,)).fetchall()
        return [(uid, recipient, md5, hashlib.md5(data).hexdigest()) for uid, recipient, md5, data in rows]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class read_only:
    """A read-only connection to an SQLite file that another process may be writing."""

    def __init__(self, path):
        self.connection = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=30)

    def __enter__(self):
        return self.connection

    def __exit__(self, *exc):
        self.connection.close()


def integrity(path):
    """PRAGMA integrity_check of the file: "ok", or what SQLite found."""
    connection = sqlite3.connect(str(path), timeout=30)
    try:
        return "; ".join(row[0] for row in connection.execute("PRAGMA integrity_check"))
    finally:
        connection.close()


def write_job(path, count, pages, seed):
    """A PostScript print job of `count` letters of `pages` pages, addressed in Germany and Austria."""
    letters.write_job(str(path), count, pages, ["de", "at"], seed=seed)


def cli(folder, user, *arguments, check=True):
    """Runs velmora-cli; returns its JSON lines. check: a failed run ends the script."""
    done = subprocess.run([folder.program("velmora-cli"), *map(str, arguments)], env=user.env,
                          capture_output=True, text=True)
    if check and done.returncode != 0:
        sys.exit("velmora-cli %s failed (%d):\n%s%s" % (" ".join(map(str, arguments)), done.returncode,
                                                         done.stdout[-2000:], done.stderr[-2000:]))
    return [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]


def stored_letters(folder, user, sent=False):
    """The mailings a register page lists (velmora-cli list), which also settles an interrupted run."""
    return cli(folder, user, "list", *(["--sent"] if sent else []))


def user_with_checked_letters(folder, root, login, count, seed):
    """A user logged in at the service with `login` (name, password), whose
    register holds `count` checked one-page letters split from a print job,
    priced by the service's settings."""
    user = User(root, folder.provider_id)
    job = user.root / "000000000000001Rundschreiben.ps"
    write_job(job, count, 1, seed)
    stored = cli(folder, user, "split", job, "--mode", "1")
    if len(stored) != count:
        sys.exit("%d of %d letters were stored" % (len(stored), count))
    user.save_login(*login)
    cli(folder, user, "sync")
    cli(folder, user, "check", "--all")
    return user


def kill_after(argv, env, delay, once=None):
    """Starts the program and kills it with SIGKILL `delay` seconds after its
    start, or after `once()` first holds (polled every millisecond). Returns
    the seconds from the start to the kill, or None when the program ended by
    itself before."""
    started = time.monotonic()
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if once:
            wait_until(lambda: process.poll() is not None or once(), 60, poll=0.001)
        process.wait(delay)
        return None
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGKILL)
        process.wait()
        return time.monotonic() - started


def timed(argv, env):
    """Runs the program to its end; returns its time in seconds and its output. A failure ends the script."""
    started = time.monotonic()
    done = subprocess.run(argv, env=env, capture_output=True)
    seconds = time.monotonic() - started
    if done.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (argv[0], done.returncode, done.stderr.decode(errors="replace")[-2000:]))
    return seconds, done.stdout


def md5_of(path):
    digest = hashlib.md5()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def wait_until(condition, seconds, poll=0.05):
    """Polls the condition every `poll` seconds; True once it holds, False after `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(poll)
    return condition()


class Tally:
    """The kills of all roads and what they found: one line per kill, the
    RESULT line at the end. A verdict is "ok" or one of lost, half, double."""

    VERDICTS = ("lost", "half", "double")

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.kills = 0
        self.counts = dict.fromkeys(self.VERDICTS, 0)

    def record(self, road, number, delay, verdicts, detail):
        """verdicts: the faults this kill showed (empty when none)."""
        self.kills += 1
        for verdict in verdicts:
            self.counts[verdict] += 1
        print("%-6s kill %2d after %5.2f s: %s: %s" % (road, number, delay, detail,
                                                        ", ".join(verdicts) if verdicts else "ok"), flush=True)

    def record_end(self, road, verdicts, detail):
        """The state a road ends in, checked after its last kill."""
        for verdict in verdicts:
            self.counts[verdict] += 1
        print("%-6s end: %s: %s" % (road, detail, ", ".join(verdicts) if verdicts else "ok"), flush=True)

    def result_line(self):
        return "RESULT kills=%d lost=%d half=%d double=%d" % (self.kills, self.counts["lost"], self.counts["half"],
                                                              self.counts["double"])
