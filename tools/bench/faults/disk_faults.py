"""Full disks: a small tmpfs under the folder an operation writes, filled up
before or while it runs."""

import shutil
import subprocess

import harness
from fault_tool import PASSWORD, TEMPLATE_LETTERS, Run, Verdict

SPLIT_LETTERS = 2000


def split_job(tool, count):
    """The PostScript job of `count` one-page letters, made once per count."""
    path = tool.work / ("job-%d.ps" % count)
    if not path.exists():
        harness.write_job(path, count, 1, seed=count)
    return path


def place_job(user, source):
    job = user.root / "000000000000001Rundschreiben.ps"
    shutil.copy(source, job)
    return job


def split_on_full_disk(tool, name, data_on_disk):
    """A 2,000-letter split whose letters (data_on_disk) or whose Ghostscript
    output (the temporary folder) meet a full disk."""
    verdict = Verdict(name)
    source = split_job(tool, SPLIT_LETTERS)
    with tool.small_disk(64) as disk:
        if data_on_disk:
            user = tool.user(name, root=disk.path / "user")
        else:
            user = tool.user(name, tmp=disk.path / "tmp")
        job = place_job(user, source)
        before = tool.state(user)
        # The data folder keeps room for its start; the letters need more.
        disk.fill(leave=(3 if data_on_disk else 1) << 20)
        run = tool.cli(user, "split", job, "--mode", "1")
        tool.expect_refusal(verdict, run, "split on a full disk")
        # Letters of the cut run that could not be deleted yet are settled at the next start, unlisted.
        listed = tool.cli(user, "list")
        if listed.code == 0 and len(listed.lines) != TEMPLATE_LETTERS:
            verdict.fail("the register lists %d letters after the failed split" % len(listed.lines))
        if not job.exists():
            verdict.fail("the job was deleted: its letters are lost")
            verdict.lost += 1
            place_job(user, source)
        disk.free()
        disk.grow(512)
        tool.cli(user, "list")
        tool.expect_unchanged(verdict, before, user)
        run = tool.cli(user, "split", job, "--mode", "1")
        tool.expect_success(verdict, run, "split")
        stored = tool.letters(user)
        if stored != TEMPLATE_LETTERS + SPLIT_LETTERS:
            verdict.fail("%d letters after the second split, %d wanted" % (stored, TEMPLATE_LETTERS + SPLIT_LETTERS))
            verdict.double += stored > TEMPLATE_LETTERS + SPLIT_LETTERS
        if job.exists():
            verdict.fail("the job is still pending after it was stored")
    tool.record(verdict)


def upload_composition(tool):
    """The upload of two letters while the temporary folder is full."""
    name = "disk-compose-upload"
    verdict = Verdict(name)
    with tool.small_disk(8) as disk:
        user = tool.user(name, tmp=disk.path / "tmp")
        ids = [row["id"] for row in tool.cli(user, "list").lines[:2]]
        before = tool.state(user)
        disk.fill()
        run = tool.cli(user, "upload", *ids, "--no-retry")
        if run.code == 0:
            verdict.note("the upload composes without the temporary folder")
        else:
            tool.expect_refusal(verdict, run, "upload")
            tool.expect_orders(verdict, user, tool.accounts[name], None)
            if tool.letters(user, sent=True) == 0:
                tool.expect_unchanged(verdict, before, user)
        disk.free()
        if run.code != 0:
            tool.expect_success(verdict, tool.cli(user, "upload", *ids, "--no-retry"), "upload")
        tool.expect_orders(verdict, user, tool.accounts[name], 2)
    tool.record(verdict)


def data_file_write(tool, name, operation, file_name, check_file):
    """An operation that writes one file of the data folder on a full disk:
    the file stays as it was, and the operation succeeds once there is room."""
    verdict = Verdict(name)
    with tool.small_disk(8) as disk:
        user = tool.user(name, root=disk.path / "user")
        path = user.appdata / file_name
        old = path.read_bytes() if path.exists() else None
        before = tool.state(user)
        disk.fill()
        run = operation(user)
        if run.code != 0:
            tool.expect_refusal(verdict, run, file_name)
            now = path.read_bytes() if path.exists() else None
            if now != old:
                verdict.fail("%s was changed by the failed write" % file_name)
                verdict.lost += 1
        elif (path.read_bytes() if path.exists() else None) == old:
            verdict.note("%s kept as it was; the run went on without writing it" % file_name)
        elif not check_file(path):
            verdict.fail("%s was reported written but does not hold it" % file_name)
            verdict.lost += 1
        else:
            verdict.note("%s written into the space left" % file_name)
        tool.expect_unchanged(verdict, before, user)
        disk.free()
        run = operation(user)
        tool.expect_success(verdict, run, file_name)
        if run.code == 0 and not check_file(path):
            verdict.fail("%s does not hold what was written" % file_name)
    tool.record(verdict)


def login_writes(user, tool):
    return tool.cli(user, "login", tool.accounts["disk-velmora-ini"], "--password-in-file", stdin=PASSWORD + "\n")


def settings_document(tool):
    data_file_write(tool, "disk-settings-xml", lambda user: tool.cli(user, "sync"), "settings.xml",
                    lambda path: path.read_bytes().lstrip().startswith(b"<?xml"))


def velmora_ini(tool):
    data_file_write(tool, "disk-velmora-ini", lambda user: login_writes(user, tool), "Velmora.ini",
                    lambda path: tool.accounts["disk-velmora-ini"] in path.read_text(encoding="utf-8"))


def logs(tool):
    """The debug log on a full disk: its lines are dropped, the work goes on."""
    name = "disk-log"
    verdict = Verdict(name)
    with tool.small_disk(8) as disk:
        user = tool.user(name, root=disk.path / "user")
        user.env["VELMORA_DEBUGLOG"] = "1"
        before = tool.state(user)
        disk.fill()
        run = tool.cli(user, "list")
        if run.code != 0 or len(run.lines) != TEMPLATE_LETTERS:
            verdict.fail("the register listed with a full disk: %s" % run.brief())
        tool.expect_unchanged(verdict, before, user)
        disk.free()
        tool.expect_success(verdict, tool.cli(user, "list"), "list")
    tool.record(verdict)


def pdf_copy(tool):
    """The file export copy of a letter into a folder on a full disk."""
    name = "disk-pdf-copy"
    verdict = Verdict(name)
    with tool.small_disk(4) as disk:
        user = tool.user(name)
        target = disk.path / "copies"
        target.mkdir()
        first = tool.cli(user, "list").lines[0]["id"]
        disk.fill()
        run = tool.cli(user, "export", first, target)
        tool.expect_refusal(verdict, run, "export")
        left = [entry.name for entry in target.iterdir()]
        if left:
            verdict.fail("the failed copy left %s" % ", ".join(left))
        disk.free()
        run = tool.cli(user, "export", first, target)
        tool.expect_success(verdict, run, "export")
        copies = list(target.iterdir())
        if len(copies) != 1 or not copies[0].read_bytes().rstrip().endswith(b"%%EOF"):
            verdict.fail("the copy after the fault is not one whole PDF: %s" % [c.name for c in copies])
    tool.record(verdict)


def record_sent(tool):
    """The service accepts a letter while the data folder fills up: the letter
    is not recorded as sent; the next upload sends the same order once."""
    name = "disk-record-sent"
    verdict = Verdict(name)
    account = tool.accounts[name]
    with tool.small_disk(16) as disk:
        user = tool.user(name, root=disk.path / "user")
        first = tool.cli(user, "list").lines[0]["id"]
        before = tool.state(user)
        # The service keeps the order at once and answers four seconds later.
        tool.control("fault", account=account, kind="delay", value=4, action=1, count=1)
        process = subprocess.Popen([tool.folder.program("velmora-cli"), "upload", str(first), "--no-retry"],
                                   env=user.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        arrived = harness.wait_until(lambda: tool.sandbox.order_count(account) > 0, 30)
        disk.fill()
        out, err = process.communicate(timeout=120)
        run = Run(subprocess.CompletedProcess([], process.returncode, out, err))
        if not arrived:
            verdict.fail("the upload never reached the service")
        if run.code == 0:
            verdict.note("the sent letter was recorded in the space left")
        else:
            tool.expect_refusal(verdict, run, "upload")
            if tool.letters(user, sent=True) == 0:
                tool.expect_unchanged(verdict, before, user)
        disk.free()
        if run.code != 0:
            tool.expect_success(verdict, tool.cli(user, "upload", first, "--no-retry"), "upload")
        tool.expect_orders(verdict, user, account, 1)
        if tool.letters(user, sent=True) != 1:
            verdict.fail("the letter is not recorded as sent after the fault")
    tool.record(verdict)


def data_folder_full(tool):
    """A data folder on a full file system (a used-up quota): a change of the register is refused."""
    name = "read-only-full-quota"
    verdict = Verdict(name)
    with tool.small_disk(8) as disk:
        user = tool.user(name, root=disk.path / "user")
        before = tool.state(user)
        disk.fill()
        run = tool.cli(user, "set", "--checked", "color", "0")
        if run.code == 0:
            verdict.note("the change fitted the write-ahead log's room")
        else:
            tool.expect_refusal(verdict, run, "set")
            tool.expect_unchanged(verdict, before, user)
        disk.free()
        tool.expect_success(verdict, tool.cli(user, "set", "--checked", "color", "0"), "set")
    tool.record(verdict)


FAULTS = {
    "disk-split-store": lambda tool: split_on_full_disk(tool, "disk-split-store", True),
    "disk-split-ghostscript": lambda tool: split_on_full_disk(tool, "disk-split-ghostscript", False),
    "disk-compose-upload": upload_composition,
    "disk-settings-xml": settings_document,
    "disk-velmora-ini": velmora_ini,
    "disk-log": logs,
    "disk-pdf-copy": pdf_copy,
    "disk-record-sent": record_sent,
    "read-only-full-quota": data_folder_full,
}
ACCOUNTS = list(FAULTS)
