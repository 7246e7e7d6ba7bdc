#!/usr/bin/env python3
"""Kills the programs with SIGKILL at random moments of their work, restarts
them and checks that nothing was lost, left half done or done twice:

split   velmora-cli split of a 3,000-page print job (1,000 letters of 3 pages):
        after the restart the register file passes PRAGMA integrity_check and
        the job is either stored whole with its file gone, or not stored at all
        and still pending, and then a second split stores it exactly once.
upload  velmora-cli upload of 50 letters to the sandbox service, started again
        after every kill: every letter recorded as sent has its order at the
        service, no letter is ordered twice, and at the end all are sent with
        exactly one order each.
helper  vmrhelper moving spool files into the intake folder, on one file
        system (renames) and across two (copies): after the restart every job
        lies in the intake folder exactly once with its bytes.

Prints one line per kill and at the end
    RESULT kills=<n> lost=<n> half=<n> double=<n>
"""

import argparse
import collections
import hashlib
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import harness  # noqa: E402
from harness import ProgramFolder, Sandbox, User  # noqa: E402

SPLIT_JOB_NAME = "000000000000001Rundschreiben.ps"


# ---------------------------------------------------------------- split road

def split_road(build, work, tally, kills, count, pages):
    folder = ProgramFolder(build, work / "split-program", ["velmora-cli"])
    source = work / "split-job.ps"
    harness.write_job(source, count, pages, seed=2026)

    def user_with_job(root):
        user = User(root, folder.provider_id)
        job = user.root / SPLIT_JOB_NAME
        shutil.copy(source, job)
        return user, job, [folder.program("velmora-cli"), "split", str(job), "--mode", "1"]

    # One uncut run gives the span in which the kills fall.
    user, job, split = user_with_job(work / "split-measure")
    span, out = harness.timed(split, user.env)
    if out.count(b'"id":') != count:
        sys.exit("the uncut split stored %d letters, not %d" % (out.count(b'"id":'), count))
    print("split  uncut run: %d letters of %d pages in %.1f s" % (count, pages, span), flush=True)
    shutil.rmtree(user.root)

    number = 0
    while number < kills:
        user, job, split = user_with_job(work / ("split-%d" % (number + 1)))
        # Every other kill falls into the last fifth of the run, where the
        # letters are committed and the job file is deleted.
        delay = tally.rng.uniform(0, span) if number % 2 == 0 else tally.rng.uniform(0.8 * span, span)
        started = time.monotonic()
        if harness.kill_after(split, user.env, delay) is None:
            # A run may take less time than the measured one: the kills fall before the shortest.
            span = min(span, time.monotonic() - started)
            print("split  the run ended after %.2f s, before the kill; again" % span, flush=True)
            shutil.rmtree(user.root)
            continue
        number += 1
        verdicts, detail = check_split(folder, user, job, split, count)
        tally.record("split", number, delay, verdicts, detail)
        shutil.rmtree(user.root)


def check_split(folder, user, job, split, count):
    verdicts = []
    after_kill = len(harness.stored_letters(folder, user))  # the restart settles the interrupted run
    pending = job.exists()
    verdicts += split_store_faults(user, after_kill, count)
    if 0 < after_kill < count:
        verdicts.append("half")
    elif after_kill < count and not pending:
        verdicts.append("lost")
    detail = "%4d stored after the restart, job %s" % (after_kill, "pending" if pending else "gone")
    if pending:
        subprocess.run(split, env=user.env, capture_output=True)
        final = len(harness.stored_letters(folder, user))
        verdicts += split_store_faults(user, final, count)
        if final > count:
            verdicts.append("double")
        elif final < count or job.exists():
            verdicts.append("lost")
        detail += ", %4d after the second split" % final
    return sorted(set(verdicts)), detail


def split_store_faults(user, listed, count):
    """A damaged register file, or mailings stored beside the listed ones (a run's leftovers)."""
    if harness.integrity(user.main_db) != "ok":
        return ["half"]
    with harness.read_only(user.main_db) as db:
        rows = db.execute("SELECT count(*) FROM Mailings").fetchone()[0]
    if listed > count:
        return ["double"]
    return ["half"] if rows != listed else []


# --------------------------------------------------------------- upload road

UPLOAD_PASSWORD = "kill-test"


def recipient_text(listed):
    """The register's recipient text of a listed mailing: its lines joined with " * "."""
    return " * ".join(line for line in listed["recipient"].splitlines() if line.strip())


def upload_road(build, work, tally, kills, count):
    folder = ProgramFolder(build, work / "upload-program", ["velmora-cli"])
    accounts = [("measure@example.org", UPLOAD_PASSWORD, 10 ** 9), ("kills@example.org", UPLOAD_PASSWORD, 10 ** 9)]
    with Sandbox(build, folder.path / "sandbox", accounts) as sandbox:
        folder.point_at(sandbox)
        upload = [folder.program("velmora-cli"), "upload", "--checked"]

        # An uncut upload of other letters of another account gives the time
        # until the first order and the time a letter takes; the kills fall
        # before and into the first letters, so that each kill leaves letters
        # for the next run.
        measure = harness.user_with_checked_letters(folder, work / "upload-measure", accounts[0][:2], count, seed=7)
        started = time.monotonic()
        process = subprocess.Popen(upload, env=measure.env, stdout=subprocess.DEVNULL)
        harness.wait_until(lambda: sandbox.order_count(accounts[0][0]) > 0 or process.poll() is not None, 60)
        first_order = time.monotonic() - started
        if process.wait() != 0 or sandbox.order_count(accounts[0][0]) != count:
            sys.exit("the uncut upload failed")
        span = time.monotonic() - started
        per_letter = (span - first_order) / max(count - 1, 1)
        print("upload uncut run: %d letters in %.2f s, the first order after %.2f s, %.3f s a letter"
              % (count, span, first_order, per_letter), flush=True)

        account = accounts[1][0]
        user = harness.user_with_checked_letters(folder, work / "upload-kills", accounts[1][:2], count, seed=11)
        letters = collections.Counter(recipient_text(row) for row in harness.stored_letters(folder, user))
        number = 0
        while number < kills:
            if not harness.stored_letters(folder, user):
                print("upload every letter was sent before %d kills" % kills, flush=True)
                break
            delay = tally.rng.uniform(0, first_order + 2 * per_letter)
            if harness.kill_after(upload, user.env, delay) is None:
                print("upload the run ended before the kill after %.2f s" % delay, flush=True)
                continue
            number += 1
            verdicts, detail = check_upload(folder, user, sandbox, account, letters)
            tally.record("upload", number, delay, verdicts, detail)

        # Restarted until done, as the user would.
        for _ in range(5):
            if not harness.stored_letters(folder, user):
                break
            sandbox.ensure_running()
            harness.cli(folder, user, "upload", "--checked", check=False)
        verdicts, detail = check_upload(folder, user, sandbox, account, letters)
        unsent = len(harness.stored_letters(folder, user))
        sent = len(harness.stored_letters(folder, user, sent=True))
        orders = len(sandbox.orders(account))
        if unsent or sent != count or orders != count:
            verdicts.append("lost" if orders < count or sent < count else "double")
        tally.record_end("upload", verdicts,
                         "at the end %d sent, %d unsent, %d orders at the service" % (sent, unsent, orders))


def check_upload(folder, user, sandbox, account, letters):
    sandbox.ensure_running()
    verdicts = []
    if harness.integrity(user.main_db) != "ok":
        verdicts.append("half")
    sent = collections.Counter(recipient_text(row) for row in harness.stored_letters(folder, user, sent=True))
    orders = sandbox.orders(account)
    ordered = collections.Counter(recipient for _, recipient, _, _ in orders)
    if sent - ordered:
        verdicts.append("lost")  # recorded as sent without an order at the service
    if ordered - letters:
        verdicts.append("double")  # more orders for a recipient than letters to them
    if any(stated.lower() != kept for _, _, stated, kept in orders):
        verdicts.append("half")  # an order whose kept document is not what was sent
    return verdicts, "%2d sent, %2d orders at the service" % (sum(sent.values()), len(orders))


# --------------------------------------------------------------- helper road

def helper_road(build, work, tally, kills):
    folder = ProgramFolder(build, work / "helper-program", ["vmrhelper"])
    # In place of the client and printsmith, which the helper starts after moves.
    for name in ("velmora", "printsmith"):
        folder.add_script(name, "#!/bin/sh\nexit 0\n")
    helper = [folder.program("vmrhelper")]

    other = other_file_system(work)
    try:
        users = [HelperUser(folder, work / "helper-one-fs", None, "one file system")]
        if other:
            users.append(HelperUser(folder, work / "helper-two-fs", other, "two file systems"))
        else:
            print("helper no second file system at /dev/shm: all kills on one file system", flush=True)
        for user in users:
            user.measure(helper, tally)
        for number in range(1, kills + 1):
            kill_helper(helper, users[number % len(users)], number, tally)
    finally:
        if other:
            shutil.rmtree(other, ignore_errors=True)


def kill_helper(helper, user, number, tally):
    """Spools jobs, kills the helper while it moves them, restarts it and checks the intake folder."""
    jobs = user.spool_jobs(tally.rng, "kill%02d" % number)
    if number % 4 == 0:
        # Any moment from just before its pass to after it.
        delay = harness.kill_after(helper, user.env, tally.rng.uniform(user.pass_begins * 0.9, user.span))
    else:
        # A moment of its pass, which takes only a fraction of a second.
        delay = harness.kill_after(helper, user.env, tally.rng.uniform(0, user.span - user.pass_begins),
                                   once=lambda: len(user.waiting()) < len(jobs))
    if delay is None:
        sys.exit("vmrhelper ended by itself")
    at_kill = user.progress(len(jobs))
    restarted = subprocess.Popen(helper, env=user.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        settled = harness.wait_until(user.settled, 60)
    finally:
        stop(restarted)
    verdicts, detail = user.check(jobs)
    if not settled:
        detail += ", still not settled after 60 s"
    tally.record("helper", number, delay, verdicts, "%s, killed with %s; %s" % (user.road, at_kill, detail))


def other_file_system(work):
    """A temporary folder on another file system than `work`, or None."""
    if not os.path.isdir("/dev/shm") or os.stat("/dev/shm").st_dev == os.stat(work).st_dev:
        return None
    return pathlib.Path(tempfile.mkdtemp(prefix="velmora-kill-roads-", dir="/dev/shm"))


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        process.wait()


class HelperUser(User):
    """A user whose spool root lies on `spool_root` (or beside the data) and
    the jobs spooled for one kill."""

    # A pass over many small jobs takes long enough on one file system for
    # kills to fall between its claims and moves; the large ones make the
    # copies across file systems take a while.
    JOB_SIZES = (10_000,) * 30 + (300_000,) * 4 + (4_000_000, 16_000_000)

    def __init__(self, folder, root, spool_root, road):
        super().__init__(root, folder.provider_id, spool_root)
        self.road = road
        self.spool_ps = self.spool / "client" / "ps"
        self.spool_pdf = self.spool / "client" / "pdf"
        self.intake = [self.appdata / "unprocessed" / "ps", self.appdata / "unprocessed" / "pdf"]
        self.pass_begins = 0.0
        self.span = 1.0

    def measure(self, helper, tally):
        """One uncut run: the helper creates the folders; the time until its
        first job is claimed and until all are moved bound the kills."""
        process = subprocess.Popen(helper, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not harness.wait_until((self.spool / "client").is_dir, 10):
            sys.exit("vmrhelper did not create the spool folder")
        stop(process)
        # As the printer backend makes them.
        self.spool_ps.mkdir(mode=0o700, exist_ok=True)
        self.spool_pdf.mkdir(mode=0o700, exist_ok=True)
        jobs = self.spool_jobs(tally.rng, "measure")
        started = time.monotonic()
        process = subprocess.Popen(helper, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        harness.wait_until(lambda: len(self.waiting()) < len(jobs), 10, poll=0.002)
        self.pass_begins = time.monotonic() - started
        if not harness.wait_until(self.settled, 60):
            sys.exit("vmrhelper did not move the jobs of the uncut run")
        self.span = time.monotonic() - started
        stop(process)
        verdicts, detail = self.check(jobs)
        if verdicts:
            sys.exit("the uncut run of vmrhelper failed: " + detail)
        print("helper uncut run on %s: first claim after %.2f s, %s moved after %.2f s"
              % (self.road, self.pass_begins, detail, self.span), flush=True)

    def spool_jobs(self, rng, tag):
        """Spools jobs as the printer backend does (a hidden part renamed when
        complete); returns their names and MD5s."""
        jobs = {}
        for index, size in enumerate(rng.sample(self.JOB_SIZES, len(self.JOB_SIZES))):
            pdf = index % 2 == 1
            name = "%015d%s-%d.%s" % (index, tag, index, "pdf" if pdf else "ps")
            content = (b"%PDF-1.4\n" if pdf else b"%!PS-Adobe-3.0\n") + os.urandom(size)
            folder = self.spool_pdf if pdf else self.spool_ps
            part = folder / (".%s.part" % name)
            part.write_bytes(content)
            part.rename(folder / name)
            jobs[name] = hashlib.md5(content).hexdigest()
        return jobs

    def progress(self, count):
        """How far the moves of `count` jobs got."""
        waiting, claimed, staged = len(self.waiting()), len(self.claims()), len(self.staging())
        return "%d waiting, %d claimed, %d staged, %d moved" % (waiting, claimed, staged,
                                                               count - waiting - claimed - staged)

    def waiting(self):
        return [entry for folder in (self.spool_ps, self.spool_pdf) for entry in folder.iterdir()
                if not entry.name.startswith(".")]

    def claims(self):
        return [entry for folder in (self.spool_ps, self.spool_pdf) for entry in folder.iterdir()
                if entry.name.startswith(".claim-")]

    def staging(self):
        return [entry for folder in self.intake if folder.is_dir() for entry in folder.iterdir()
                if entry.name.startswith(".move-")]

    def settled(self):
        return not self.waiting() and not self.claims() and not self.staging()

    def check(self, jobs):
        """Compares the intake folders with the spooled jobs and empties them for the next kill."""
        arrived = collections.defaultdict(list)  # MD5 -> names in the intake folder
        stray = []
        for folder in self.intake:
            for entry in folder.iterdir():
                if entry.is_file() and not entry.name.startswith("."):
                    arrived[harness.md5_of(entry)].append(entry.name)
        verdicts = []
        for name, md5 in jobs.items():
            names = arrived.pop(md5, [])
            if not names:
                verdicts.append("lost")
            elif len(names) > 1:
                verdicts.append("double")
            elif names[0] != name:
                stray.append(names[0])
        if arrived:
            verdicts.append("half")  # bytes in the intake folder that are no job
        if any(self.claims()) or any(self.staging()):
            verdicts.append("half")  # a move left over
        for folder in self.intake:
            shutil.rmtree(folder, ignore_errors=True)
        detail = "%d of %d jobs arrived whole" % (len(jobs) - verdicts.count("lost"), len(jobs))
        if stray:
            detail += " (under other names: %s)" % ", ".join(stray)
        return sorted(set(verdicts)), detail


# ---------------------------------------------------------------------- main

ROADS = ("split", "upload", "helper")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default=None, help="the build folder (build/ of the tree)")
    parser.add_argument("--kills-per-road", type=int, default=20)
    parser.add_argument("--roads", default=",".join(ROADS), help="which roads, separated by commas")
    parser.add_argument("--split-letters", type=int, default=1000)
    parser.add_argument("--split-pages", type=int, default=3)
    parser.add_argument("--upload-letters", type=int, default=50)
    parser.add_argument("--seed", type=int, default=None, help="makes the moments of the kills repeatable")
    args = parser.parse_args()
    roads = args.roads.split(",")
    if not set(roads) <= set(ROADS):
        parser.error("--roads takes " + ", ".join(ROADS))
    build = harness.build_folder(args.build)
    tally = harness.Tally(args.seed)
    # Ended from outside, it still stops the sandbox and removes its folders.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))

    with tempfile.TemporaryDirectory(prefix="velmora-kill-roads-") as work:
        work = pathlib.Path(work)
        if "split" in roads:
            split_road(build, work, tally, args.kills_per_road, args.split_letters, args.split_pages)
        if "upload" in roads:
            upload_road(build, work, tally, args.kills_per_road, args.upload_letters)
        if "helper" in roads:
            helper_road(build, work, tally, args.kills_per_road)
    print(tally.result_line())


if __name__ == "__main__":
    main()
