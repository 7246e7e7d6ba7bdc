"""A program run by a benchmark, timed as a whole process with its peak memory."""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def peak_mb_of(argv, env=None, preexec_fn=None):
    """Runs a command (preexec_fn runs in the child before it starts); returns its time in seconds, its peak resident memory in MB and its output."""
    with tempfile.TemporaryFile() as err:
        start = time.monotonic()
        process = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=err, preexec_fn=preexec_fn)
        out = process.stdout.read()
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.monotonic() - start
        if os.waitstatus_to_exitcode(status) != 0:
            err.seek(0)
            sys.exit("%s failed: %s" % (argv[0], err.read().decode(errors="replace")[-2000:]))
    return seconds, usage.ru_maxrss / 1024.0, out


def peer_seconds(commands_in, work, preexec_fn=None):
    """Runs a peer's commands one after the other in a fresh folder below work
    (commands_in gives them for that folder); returns their time in seconds."""
    root = tempfile.mkdtemp(dir=work)
    commands = commands_in(root)
    start = time.monotonic()
    for argv in commands:
        subprocess.run(argv, check=True, preexec_fn=preexec_fn)
    seconds = time.monotonic() - start
    shutil.rmtree(root)
    return seconds
