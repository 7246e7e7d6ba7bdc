"""What the faults share: the program folder, the sandbox behind the cutting
proxy, a template register copied into each fault's user, velmora-cli runs
and the checks of what a fault left behind."""

import hashlib
import json
import pathlib
import shutil
import sqlite3
import subprocess
import sys
import types

sys.dont_write_bytecode = True  # no caches in the source tree
HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "reliability"))
import harness  # noqa: E402
from harness import ProgramFolder, Sandbox, User  # noqa: E402
import cutting_proxy  # noqa: E402
import disks  # noqa: E402

PASSWORD = "fault-test"
TEMPLATE_LETTERS = 12


def integrity(path):
    """PRAGMA integrity_check of the file, or SQLite's error, read-only."""
    try:
        with harness.read_only(path) as db:
            return "; ".join(row[0] for row in db.execute("PRAGMA integrity_check"))
    except sqlite3.Error as error:
        return str(error)


class Verdict:
    """How one fault ended."""

    def __init__(self, name):
        self.name = name
        self.problems = []
        self.notes = []
        self.lost = self.double = self.crashed = 0

    def fail(self, text):
        self.problems.append(text)

    def note(self, text):
        self.notes.append(text)

    @property
    def survived(self):
        return not self.problems and not (self.lost or self.double or self.crashed)

    def line(self):
        text = "; ".join(self.problems + self.notes).replace("\n", " ")
        return "%-28s %s: %s" % (self.name, "survived" if self.survived else "FAILED", text)


class Run:
    """A velmora-cli run: exit code, JSON lines and standard error."""

    def __init__(self, done):
        self.code = done.returncode
        self.stderr = done.stderr
        self.lines = []
        for line in done.stdout.splitlines():
            if line.startswith("{"):
                try:
                    self.lines.append(json.loads(line))
                except ValueError:
                    pass

    @property
    def error(self):
        return next((line["error"] for line in self.lines if "error" in line), None)

    def brief(self):
        return "exit %d %s" % (self.code, (self.error or self.stderr.strip()[-200:] or "")[:200])


class Tool:
    def __init__(self, build, work):
        self.build = build
        self.work = work
        self.folder = ProgramFolder(build, work / "program", ["velmora-cli", "velmora", "vmrhelper", "faults_window"])
        self.accounts = {}
        self.sandbox = None
        self.proxy = None
        self.verdicts = []
        self.disk_count = 0

    # ------------------------------------------------------------ set-up

    def start_service(self, names):
        self.accounts = {name: "%s@example.org" % name for name in names}
        self.sandbox = Sandbox(self.build, self.folder.path / "sandbox",
                               [(account, PASSWORD, 10 ** 9) for account in self.accounts.values()])
        self.proxy = cutting_proxy.CuttingProxy(int(self.sandbox.base_url.rsplit(":", 1)[1]))
        self.folder.point_at(types.SimpleNamespace(data=self.sandbox.data,
                                                   base_url="https://127.0.0.1:%d" % self.proxy.port))
        self.token = None
        for line in self.sandbox.log_path.read_text(errors="replace").splitlines():
            if line.startswith("control-token: "):
                self.token = line.split(": ", 1)[1]

    def control(self, path, **fields):
        """A control request to the sandbox (past the proxy)."""
        argv = ["curl", "-sS", "--fail", "--cacert", str(self.sandbox.ca_certificate), "--oauth2-bearer",
                self.token, self.sandbox.base_url + "/sandbox/" + path]
        for key, value in fields.items():
            argv += ["-d", "%s=%s" % (key, value)]
        subprocess.run(argv, check=True, capture_output=True)

    def make_template(self):
        """A register of checked one-page letters priced by the service's
        settings, and a settings document, copied into every fault's user."""
        user = User(self.work / "template", self.folder.provider_id)
        job = self.work / "template-job.ps"
        harness.write_job(job, TEMPLATE_LETTERS, 1, seed=3)
        shutil.copy(job, user.root / "000000000000001Vorlage.ps")
        self.cli_checked(user, "split", user.root / "000000000000001Vorlage.ps", "--mode", "1")
        user.save_login(self.accounts["template"], PASSWORD)
        self.cli_checked(user, "sync")
        self.cli_checked(user, "check", "--all")
        ini = user.appdata / "Velmora.ini"
        kept = [line for line in ini.read_text(encoding="utf-8").splitlines()
                if line != "[userdata]" and not line.startswith(("userid=", "password="))]
        ini.write_text("\r\n".join(kept) + "\r\n", encoding="utf-8")
        self.template = user.appdata

    def user(self, name, root=None, tmp=None):
        """A user with a copy of the template register, logged in with the fault's account."""
        root = pathlib.Path(root or self.work / "users" / name)
        user = User(root, self.folder.provider_id)
        shutil.rmtree(user.appdata, ignore_errors=True)
        shutil.copytree(self.template, user.appdata)
        if name in self.accounts:
            user.save_login(self.accounts[name], PASSWORD)
        if tmp:
            pathlib.Path(tmp).mkdir(parents=True, exist_ok=True)
            user.env["TMPDIR"] = str(tmp)
        return user

    def small_disk(self, megabytes):
        self.disk_count += 1
        return disks.SmallDisk(self.work / ("disk-%d" % self.disk_count), megabytes)

    # ------------------------------------------------------------ runs

    def cli(self, user, *arguments, stdin=None, folder=None):
        """A velmora-cli run of the tool's program folder (or `folder`)."""
        done = subprocess.run([(folder or self.folder).program("velmora-cli"), *map(str, arguments)],
                              env=user.env, input=stdin, capture_output=True, text=True)
        return Run(done)

    def cli_checked(self, user, *arguments):
        run = self.cli(user, *arguments)
        if run.code != 0:
            sys.exit("velmora-cli %s failed: %s" % (" ".join(map(str, arguments)), run.brief()))
        return run

    # ------------------------------------------------------------ checks

    @staticmethod
    def state(user):
        """Every row of every table of main.db, as digests: what is stored,
        whatever the tables are called."""
        with harness.read_only(user.main_db) as db:
            tables = [name for (name,) in db.execute(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")]
            return {table: sorted(hashlib.md5(repr(row).encode()).hexdigest()
                                  for row in db.execute('SELECT * FROM "%s"' % table)) for table in tables}

    @staticmethod
    def letters(user, sent=False):
        with harness.read_only(user.main_db) as db:
            condition = "IS NOT NULL" if sent else "IS NULL"
            return db.execute("SELECT count(*) FROM Mailings WHERE SentDateTime %s" % condition).fetchone()[0]

    def expect_refusal(self, verdict, run, what):
        """The faulted run ended with {"error":...} and exit 2."""
        if run.code < 0 or run.code > 128:
            verdict.crashed += 1
            verdict.fail("%s crashed (%s)" % (what, run.brief()))
        elif run.code != 2 or run.error is None:
            verdict.fail("%s ended %s, not {\"error\"} and exit 2" % (what, run.brief()))
        else:
            verdict.note("%s: %s" % (what, run.error.replace(str(self.work), "…")[:150]))

    def expect_success(self, verdict, run, what):
        if run.code < 0 or run.code > 128:
            verdict.crashed += 1
        if run.code != 0:
            verdict.fail("%s after the fault: %s" % (what, run.brief()))

    def expect_unchanged(self, verdict, before, user, what="the register"):
        try:
            after = self.state(user)
        except sqlite3.Error as error:
            verdict.fail("%s cannot be read: %s" % (what, error))
            verdict.lost += 1
            return
        if after != before:
            changed = [table for table in set(before) | set(after) if before.get(table) != after.get(table)]
            verdict.fail("%s changed (%s)" % (what, ", ".join(sorted(changed))))
            if any(len(after.get(table, [])) < len(before.get(table, [])) for table in before):
                verdict.lost += 1
        if integrity(user.main_db) != "ok":
            verdict.fail("%s fails the integrity check" % what)

    def expect_orders(self, verdict, user, account, wanted):
        """Every letter marked sent has its order; no letter has two; `wanted` orders in all."""
        orders = self.sandbox.orders(account)
        unique = {order[0] for order in orders}
        sent = self.letters(user, sent=True)
        if len(unique) != len(orders):
            verdict.double += 1
            verdict.fail("an order id twice at the service")
        if sent > len(unique):
            verdict.lost += 1
            verdict.fail("%d letters marked sent, %d orders at the service" % (sent, len(unique)))
        if wanted is not None and len(unique) != wanted:
            verdict.fail("%d orders at the service, %d wanted" % (len(unique), wanted))
            if len(unique) > wanted:
                verdict.double += 1
        return len(unique)

    def record(self, verdict):
        self.verdicts.append(verdict)
        print(verdict.line(), flush=True)

    def result_line(self):
        survived = sum(v.survived for v in self.verdicts)
        return "RESULT faults=%d survived=%d lost=%d double=%d crashed=%d" % (
            len(self.verdicts), survived, sum(v.lost for v in self.verdicts), sum(v.double for v in self.verdicts),
            sum(v.crashed for v in self.verdicts))

    def close(self):
        if self.proxy:
            self.proxy.close()
        if self.sandbox:
            self.sandbox.stop()
