"""A damaged main.db, read-only data, and a spool folder that vanishes under
the running helper."""

import hashlib
import os
import shutil
import sqlite3
import subprocess
import time

import disks
import harness
from fault_tool import TEMPLATE_LETTERS, Verdict, integrity
from harness import ProgramFolder


def digest(path):
    return hashlib.md5(path.read_bytes()).hexdigest() if path.exists() else None


def change_middle_page(user):
    """Another page's bytes over a page in the middle of the file, as a bad copy leaves it."""
    data = bytearray(user.main_db.read_bytes())
    page = 4096
    middle = (len(data) // page // 2) * page
    data[middle:middle + page] = os.urandom(page)
    user.main_db.write_bytes(data)


def cut_short(user):
    data = user.main_db.read_bytes()
    user.main_db.write_bytes(data[:len(data) // 2])


def not_a_database(user):
    user.main_db.write_bytes(b"Dies ist keine Datenbank.\n" * 400)


def foreign_write_ahead_log(user):
    """main.db copied from another machine over a file whose client crashed
    and left its write-ahead log behind: the log belongs to the old file."""
    other = user.root / "other-machine.db"
    shutil.copy(user.main_db, other)
    connection = sqlite3.connect(str(other), isolation_level=None)
    connection.execute("PRAGMA foreign_keys = ON")
    connection.execute("DELETE FROM Mailings WHERE Id % 3 = 0")
    connection.execute("VACUUM")
    connection.close()
    # This machine's client changed every letter; its log never went back into the file.
    wal = user.main_db.with_name("main.db-wal")
    connection = sqlite3.connect(str(user.main_db), isolation_level=None)
    connection.execute("PRAGMA wal_autocheckpoint = 0")
    connection.execute("UPDATE Mailings SET Color = 1 - Color")
    left_behind = wal.read_bytes()
    connection.close()
    shutil.copy(other, user.main_db)
    wal.write_bytes(left_behind)
    other.unlink()


DAMAGES = {
    "damaged-middle-page": change_middle_page,
    "damaged-cut-short": cut_short,
    "damaged-not-a-database": not_a_database,
    "damaged-foreign-wal": foreign_write_ahead_log,
}


def damaged_register(tool, name):
    """velmora-cli names the file and the damage and leaves the file alone;
    repair keeps a copy beside it and recovers what SQLite still reads."""
    verdict = Verdict(name)
    user = tool.user(name)
    DAMAGES[name](user)
    wal = user.main_db.with_name("main.db-wal")
    damaged = (digest(user.main_db), digest(wal))
    for command in (["list"], ["set", "--checked", "color", "1"]):
        run = tool.cli(user, *command)
        tool.expect_refusal(verdict, run, command[0])
        if run.error and "main.db" not in run.error:
            verdict.fail("the message does not name the file: %s" % run.error[:120])
    if (digest(user.main_db), digest(wal)) != damaged:
        verdict.fail("the damaged file was written over")
        verdict.lost += 1
    run = tool.cli(user, "repair")
    if run.code != 0:
        verdict.fail("repair: %s" % run.brief())
    kept = [entry for entry in user.appdata.iterdir() if entry.name.startswith("main.db.damaged")]
    if damaged[0] not in {digest(entry) for entry in kept}:
        verdict.fail("no copy of the damaged file beside it")
        verdict.lost += 1
    run = tool.cli(user, "list")
    tool.expect_success(verdict, run, "list")
    if integrity(user.main_db) != "ok":
        verdict.fail("the repaired file fails the integrity check")
    verdict.note("%d of %d letters recovered" % (len(run.lines), TEMPLATE_LETTERS))
    tool.record(verdict)


def read_only(tool, name, path_of, command):
    """A change of the register under a read-only bind mount."""
    verdict = Verdict(name)
    user = tool.user(name)
    before = tool.state(user)
    with disks.ReadOnly(path_of(user)):
        run = tool.cli(user, *command)
        tool.expect_refusal(verdict, run, command[0])
    tool.expect_unchanged(verdict, before, user)
    tool.expect_success(verdict, tool.cli(user, *command), command[0])
    tool.record(verdict)


def spool_vanished(tool):
    """The spool folder deleted while vmrhelper runs: a job spooled after the
    folder is made again still reaches the intake folder."""
    name = "read-only-spool-vanished"
    verdict = Verdict(name)
    user = tool.user(name)
    folder = ProgramFolder(tool.build, tool.work / "helper-program", ["vmrhelper"])
    # In place of the client and printsmith, which the helper starts after a move.
    for program in ("velmora", "printsmith"):
        folder.add_script(program, "#!/bin/sh\nexit 0\n")
    helper = subprocess.Popen([folder.program("vmrhelper")], env=user.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        spool_ps = user.spool / "client" / "ps"
        if not harness.wait_until((user.spool / "client").is_dir, 10):
            verdict.fail("vmrhelper did not make the spool folder")
        # The helper may make folders again while they are deleted.
        shutil.rmtree(user.spool, ignore_errors=True)
        time.sleep(1)
        if helper.poll() is not None:
            verdict.crashed += helper.returncode < 0
            verdict.fail("vmrhelper ended (%d) when its spool folder vanished" % helper.returncode)
        # As the printer backend makes the folders and a job again.
        spool_ps.mkdir(parents=True, mode=0o700, exist_ok=True)
        part = spool_ps / ".000000000000001Brief.ps.part"
        part.write_bytes(b"%!PS-Adobe-3.0\n%%EOF\n")
        part.rename(spool_ps / "000000000000001Brief.ps")
        intake = user.appdata / "unprocessed" / "ps" / "000000000000001Brief.ps"
        if not harness.wait_until(intake.exists, 30):
            verdict.fail("a job spooled after the folder came back did not reach the intake folder")
        if helper.poll() is not None:
            verdict.fail("vmrhelper ended (%d)" % helper.returncode)
    finally:
        if helper.poll() is None:
            helper.terminate()
            helper.wait()
    tool.record(verdict)


FAULTS = {name: (lambda tool, name=name: damaged_register(tool, name)) for name in DAMAGES}
FAULTS.update({
    "read-only-data-folder": lambda tool: read_only(tool, "read-only-data-folder", lambda user: user.appdata,
                                                    ["set", "--checked", "color", "0"]),
    "read-only-main-db": lambda tool: read_only(tool, "read-only-main-db", lambda user: user.main_db,
                                                ["set", "--checked", "color", "0"]),
    "read-only-spool-vanished": spool_vanished,
})
ACCOUNTS = []
