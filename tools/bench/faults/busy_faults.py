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
    """The client's window offscreen on the user's data, until stopped the way
    a desktop session ends it (its provider configuration taken away)."""

    def __init__(self, tool, user):
        self.tool = tool
        self.user = user
        self.log = user.appdata / "debuglog.txt"
        self.log.unlink(missing_ok=True)
        env = dict(user.env, QT_QPA_PLATFORM="offscreen", VELMORA_DEBUGLOG="1")
        self.process = subprocess.Popen([tool.folder.program("velmora")], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)

    def ready(self):
        return self.log.exists() and "Commite die Datenbankmigrationstransaktion" in self.log.read_text(
            encoding="utf-8", errors="replace")

    def stop(self):
        config = self.tool.folder.path / "res" / "global.ini"
        config.rename(config.with_suffix(".away"))
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        finally:
            config.with_suffix(".away").rename(config)
        return self.process.returncode


def two_programs(tool, seconds=60):
    """The window open on the register while velmora-cli changes options of
    the same letters from two processes, combines and separates, deletes and
    uploads, for a minute: no crash, no lost update, every letter sent once."""
    name = "two-programs"
    verdict = Verdict(name)
    account = tool.accounts[name]
    user = tool.user(name)
    job = user.root / "000000000000002Nachtrag.ps"
    harness.write_job(job, 28, 1, seed=9)
    tool.cli_checked(user, "split", job, "--mode", "1")
    ids = [row["id"] for row in tool.cli(user, "list").lines]
    options, collections, leaving = ids[:16], ids[16:28], ids[28:]

    window = Window(tool, user)
    if not harness.wait_until(window.ready, 60):
        verdict.fail("the window did not open the register")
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
            letter = options[turn % len(options)]
            value = values[turn % len(values)]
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

    workers = [threading.Thread(target=change, args=("color", ["0", "1"])),
               threading.Thread(target=change, args=("certified", ["1", "0", "2"])),
               threading.Thread(target=combine), threading.Thread(target=leave)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    if window.process.poll() is not None:
        verdict.crashed += 1
        verdict.fail("the window ended (%d) while the register changed" % window.process.returncode)
    else:
        window.stop()

    columns = {"color": "Color", "certified": "CertifiedMail"}
    with harness.read_only(user.main_db) as db:
        for (letter, option), value in sorted(last.items()):
            stored = db.execute("SELECT %s FROM Mailings WHERE Id = ?" % columns[option], (letter,)).fetchone()
            if stored is None or str(stored[0]) != value:
                verdict.lost += 1
                verdict.fail("letter %d: %s %s stored, %s was the last change" % (
                    letter, option, stored and stored[0], value))
        sent = db.execute("SELECT count(*) FROM Mailings WHERE SentDateTime IS NOT NULL").fetchone()[0]
    orders, distinct = order_count(tool, account)
    if orders != distinct or orders != sent:
        verdict.fail("%d letters sent, %d orders (%d distinct) at the service" % (sent, orders, distinct))
        verdict.double += orders > distinct
    if integrity(user.main_db) != "ok":
        verdict.fail("the register fails the integrity check")

    # The window's next start loads what is stored.
    again = Window(tool, user)
    if not harness.wait_until(again.ready, 60) or again.process.poll() is not None:
        verdict.fail("the window did not open the register again")
    again.stop()
    listed = len(tool.cli(user, "list").lines)
    verdict.note("%d commands stored, %d refused, %d letters sent, %d listed" % (
        runs["ok"], runs["refused"], sent, listed))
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
