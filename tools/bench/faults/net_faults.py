"""Connections that fail during an upload: cut by the tool's own loopback
proxy, or by the sandbox. Each faulted upload ends in the retry road (with
--no-retry: at once, with the error); the letters the service did not accept
stay unsent, and the upload after the fault sends each letter exactly once."""

import types

import cutting_proxy
from fault_tool import Verdict
from harness import ProgramFolder


def upload_through(tool, name, mode=None, sandbox_fault=None, folder=None, proxy=None):
    verdict = Verdict(name)
    account = tool.accounts[name]
    proxy = proxy or tool.proxy
    user = tool.user(name)
    ids = [row["id"] for row in tool.cli(user, "list", folder=folder).lines[:2]]
    if mode:
        proxy.set_mode(mode)
    if sandbox_fault:
        kind, value = sandbox_fault
        tool.control("fault", account=account, kind=kind, value=value, action=1, count=1)
    try:
        run = tool.cli(user, "upload", *ids, "--no-retry", folder=folder)
    finally:
        proxy.set_mode("pass")
    tool.expect_refusal(verdict, run, "upload")
    if run.lines and run.lines[-1].get("outcome") not in ("RetryScheduled", "GaveUp", None):
        verdict.note("outcome %s" % run.lines[-1].get("outcome"))
    accepted = tool.expect_orders(verdict, user, account, None)
    verdict.note("%d of 2 at the service, %d marked sent" % (accepted, tool.letters(user, sent=True)))
    run = tool.cli(user, "upload", *ids, "--no-retry", folder=folder)
    tool.expect_success(verdict, run, "upload")
    tool.expect_orders(verdict, user, account, 2)
    if tool.letters(user, sent=True) != 2:
        verdict.fail("%d of 2 letters marked sent after the fault" % tool.letters(user, sent=True))
    tool.record(verdict)


def trickle(tool):
    """An answer of one byte every two seconds, through a proxy and program folder of
    its own, as it runs beside the other faults for the read time-out."""
    proxy = cutting_proxy.CuttingProxy(int(tool.sandbox.base_url.rsplit(":", 1)[1]))
    folder = ProgramFolder(tool.build, tool.work / "trickle-program", ["velmora-cli"])
    # The configuration finds the sandbox's certificate authority below its own folder.
    (folder.path / "sandbox").symlink_to(tool.sandbox.data)
    folder.point_at(types.SimpleNamespace(data=folder.path / "sandbox", base_url="https://127.0.0.1:%d" % proxy.port))
    try:
        upload_through(tool, "net-trickle", "trickle", folder=folder, proxy=proxy)
    finally:
        proxy.close()


FAULTS = {
    "net-cut-request-body": lambda tool: upload_through(tool, "net-cut-request-body", "cut-request"),
    "net-cut-before-answer": lambda tool: upload_through(tool, "net-cut-before-answer", "cut-answer"),
    "net-cut-answer-half": lambda tool: upload_through(tool, "net-cut-answer-half", sandbox_fault=("drop", "")),
    "net-trickle": trickle,
    "net-tls-stall": lambda tool: upload_through(tool, "net-tls-stall", "stall"),
    "net-502-html": lambda tool: upload_through(tool, "net-502-html", sandbox_fault=("http", "502")),
    "net-503-html": lambda tool: upload_through(tool, "net-503-html", sandbox_fault=("http", "503")),
}
ACCOUNTS = list(FAULTS)
SLOW = {"net-trickle"}
