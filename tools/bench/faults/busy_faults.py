"""Two programs on one register, and a long soak of one process."""

import json
import subprocess
import threading
import time

import harness
from fault_tool import Verdict, integrity


def order_count(tool, account):
    """Orders and distinct order ids of the account at the service, without their documents."""
    with harness.read_only(tool.sandbox.database) as db:
        return db.execute("SELECT count(*), count(DISTINCT UniqueId) FROM Orders WHERE Account = ?",
                          (account,)).fetchone()


class Window:
    """The client's main window offscreen on the user's data, driven by
    faults_window (WindowWorkload.cpp): for `seconds` it changes the letters
    that velmora-cli changes; once `quiet` exists it reloads its register and
    compares it with the file, prints the result and ends. Its output goes to
    files: the spool helper it starts keeps what it inherited open."""

    def __init__(self, tool, user, seconds, options, collections, leaving):
        self.tool = tool
        self.quiet = user.root / "quiet"
        self.quiet.unlink(missing_ok=True)
        self.out = user.root / "window.out"
        self.err = user.root / "window.err"
        env = dict(user.env, QT_QPA_PLATFORM="offscreen")
        with open(self.out, "w") as out, open(self.err, "w") as err:
            self.process = subprocess.Popen(
                [tool.folder.program("faults_window"), str(seconds), str(self.quiet)] +
                [",".join(map(str, ids)) for ids in (options, collections, leaving)],
                env=env, stdout=out, stderr=err)

    def lines(self):
        return self.out.read_text(errors="replace").splitlines()

    def errors(self):
        return " ".join(self.err.read_text(errors="replace").splitlines()[-3:])

    def ready(self):
        return any(line.startswith('{"ready"') for line in self.lines()) or self.process.poll() is not None

    def result(self):
        """Tells the window that the other programs are done, waits for its
        end and ends the spool helper it started (a file-name change in res/);
        its last JSON line, or None."""
        self.quiet.touch()
        try:
            self.process.wait(300)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        config = self.tool.folder.path / "res" / "global.ini"
        config.rename(config.with_suffix(".away"))
        time.sleep(1)
        config.with_suffix(".away").rename(config)
        found = [json.loads(line) for line in self.lines() if line.startswith("{") and '"ready"' not in line]
        return found[-1] if found else None


def deleted_while_uploaded(user):
    """Letters the service accepted while another program deleted them: the
    upload logged each, since the order stands without its letter."""
    log = user.appdata / "errorlog.txt"
    if not log.exists():
        return 0
    return sum("nicht mehr in der Datenbank" in line for line in log.read_text(errors="replace").splitlines())


def two_programs(tool, seconds=60):
    """The window and velmora-cli (five processes at a time) change the same
    letters for a minute: the window clicks option cells, uses the checked
    letters' menu, combines and separates, deletes and uploads; velmora-cli
    changes colour, registered mail and envelope, combines and separates,
    deletes and uploads. No crash, no lost update, every letter sent once,
    and the window's grid after a reload is what the file holds."""
    name = "two-programs"
    verdict = Verdict(name)
    account = tool.accounts[name]
    user = tool.user(name)
    job = user.root / "000000000000002Nachtrag.ps"
    harness.write_job(job, 28, 3, seed=9)
    ids = [line["id"] for line in tool.cli_checked(user, "split", job, "--mode", "1").lines if "id" in line]
    options, collections, leaving = ids[:12], ids[12:20], ids[20:]

    # The window goes on for a while after velmora-cli's last change: a
    # command of the window that wrote back what its grid showed of another
    # option would then overwrite that change for good.
    window = Window(tool, user, seconds + 5, options, collections, leaving)
    if not harness.wait_until(window.ready, 90) or window.process.poll() is not None:
        verdict.fail("the window did not open the register: %s" % window.errors())
    deadline = time.monotonic() + seconds
    last = {}  # (id, option) -> the value of the last change that was stored
    runs = {"ok": 0, "refused": 0}
    lock = threading.Lock()

    def command(*arguments):
        run = tool.cli(user, *arguments)
        with lock:
            if run.code == 0:
                runs["ok"] += 1
            elif run.code == 2 and run.error is not None:
                runs["refused"] += 1
            else:
                verdict.crashed += run.code < 0 or run.code > 128
                verdict.fail("%s: %s" % (" ".join(map(str, arguments)), run.brief()))
        return run

    def change(option, values):
        turn = 0
        while time.monotonic() < deadline:
            # Every round through the letters gives each the next value.
            letter = options[turn % len(options)]
            value = values[turn // len(options) % len(values)]
            turn += 1
            if command("set", letter, option, value).code == 0:
                last[(letter, option)] = value

    def combine():
        turn = 0
        while time.monotonic() < deadline:
            pair = collections[(2 * turn) % len(collections):][:2]
            turn += 1
            command("combine", *pair)
            command("separate", pair[0])

    def leave():
        for turn, letter in enumerate(leaving):
            if time.monotonic() > deadline:
                break
            command("upload", letter, "--no-retry") if turn % 2 == 0 else command("delete", letter)
            time.sleep(seconds / len(leaving) / 2)

    workers = [threading.Thread(target=change, args=("color", ["0", "1"])),
               threading.Thread(target=change, args=("certified", ["1", "0", "2"])),
               threading.Thread(target=change, args=("c4", ["1", "0"])),
               threading.Thread(target=combine), threading.Thread(target=leave)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    if window.process.poll() is not None:
        verdict.crashed += window.process.returncode < 0
        verdict.fail("the window ended (%d) while the register changed: %s" % (
            window.process.returncode, window.errors()))
    shown = window.result()
    if window.process.returncode != 0 or shown is None:
        verdict.crashed += window.process.returncode < 0
        verdict.fail("the window ended %d without comparing its grid: %s" % (
            window.process.returncode, window.errors()))
        shown = {}
    for difference in shown.get("differences", [])[:5]:
        verdict.fail(difference)

    # Colour, registered mail and envelope of these letters are velmora-cli's,
    # print mode and payment form the window's (a change of the print mode
    # must leave the envelope alone): each program's last change must be what
    # is stored.
    columns = {"color": "Color", "certified": "CertifiedMail", "c4": "C4"}
    expected = {(letter, columns[option]): value for (letter, option), value in last.items()}
    for letter, values in shown.get("options", {}).items():
        for column, value in values.items():
            expected[(int(letter), column)] = str(value)
    with harness.read_only(user.main_db) as db:
        for (letter, column), value in sorted(expected.items()):
            stored = db.execute("SELECT %s FROM Mailings WHERE Id = ?" % column, (letter,)).fetchone()
            if stored is None or str(stored[0]) != value:
                verdict.lost += 1
                verdict.fail("letter %d: %s %s stored, %s was the last change" % (
                    letter, column, stored and stored[0], value))
        sent = db.execute("SELECT count(*) FROM Mailings WHERE SentDateTime IS NOT NULL").fetchone()[0]
    orders, distinct = order_count(tool, account)
    orphaned = deleted_while_uploaded(user)
    if orders != distinct or orders != sent + orphaned:
        verdict.fail("%d letters sent, %d deleted while uploaded, %d orders (%d distinct) at the service" % (
            sent, orphaned, orders, distinct))
        verdict.double += orders > distinct
    if integrity(user.main_db) != "ok":
        verdict.fail("the register fails the integrity check")
    verdict.note("velmora-cli: %d commands stored, %d refused; the window: %d commands, %d notices, %d rows compared "
                 "with the file, %d differences; %d letters sent, %d deleted while uploaded" % (
                     runs["ok"], runs["refused"], shown.get("commands", 0), shown.get("notices", 0),
                     shown.get("rows", 0), len(shown.get("differences", [])), sent, orphaned))
    tool.record(verdict)


def soak(tool, letters, per_job=1000):
    """The letters split, priced, composed and uploaded by one process in
    jobs of `per_job`; its resident memory must not grow with them."""
    name = "soak"
    verdict = Verdict(name)
    account = tool.accounts[name]
    user = tool.user(name)
    for leftover in user.appdata.glob("main.db*"):
        leftover.unlink()
    job = tool.work / ("soak-%d.ps" % per_job)
    harness.write_job(job, per_job, 1, seed=per_job)
    batches = max(letters // per_job, 2)
    started = time.monotonic()
    done = subprocess.run([str(tool.build / "bin" / "faults_soak"), str(tool.folder.path) + "/", str(job), str(per_job),
                           str(batches)], env=user.env, capture_output=True, text=True)
    seconds = time.monotonic() - started
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
    end = lines[-1] if lines else {}
    if done.returncode != 0 or "rss_growth_mb_per_10000" not in end:
        verdict.crashed += done.returncode < 0
        verdict.fail("the soak ended %d: %s %s" % (done.returncode, end.get("error", ""), done.stderr[-300:]))
    else:
        growth = end["rss_growth_mb_per_10000"]
        orders, distinct = order_count(tool, account)
        if end["sent"] != batches * per_job or orders != distinct or orders != end["sent"]:
            verdict.fail("%d of %d letters sent, %d orders (%d distinct)" % (end["sent"], batches * per_job, orders,
                                                                            distinct))
            verdict.double += orders > distinct
        if growth > 20:
            verdict.fail("the resident memory grew by %.1f MB per 10,000 letters" % growth)
        verdict.note("%d letters in %.0f s, rss %.1f MB after the first %d, %.1f MB at the end, rss_growth_mb=%.2f "
                     "per 10,000 letters" % (end["letters"], seconds, end["rss_first_mb"], per_job,
                                             end["rss_last_mb"], growth))
    tool.record(verdict)


FAULTS = {
    "two-programs": two_programs,
    "soak": lambda tool: soak(tool, tool.soak_letters),
}
ACCOUNTS = list(FAULTS)
