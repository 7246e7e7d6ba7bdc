#!/usr/bin/env python3
"""Plays the faults users meet, for real, and checks how the programs end:

disk-*        a small tmpfs that fills up under the data folder, the
              temporary folder or a copy's folder while velmora-cli splits,
              composes an upload, exchanges the settings, stores the login
              data, logs, exports a copy and records a sent letter
damaged-*     main.db with a changed page, cut short, not a database, with
              the write-ahead log of another copy beside it; then repair
read-only-*   the data folder or main.db under a read-only bind mount; a data
              folder on a full file system; the spool folder deleted while
              vmrhelper runs
net-*         the upload through a loopback proxy of the tool's own that cuts
              the request's body, drops the answer of a request the service
              worked out, trickles the answer, never finishes the TLS
              handshake; the sandbox cutting its answer in half and answering
              502 and 503 with an HTML page
two-programs  the window (faults_window: the main window offscreen, driven
              through its widgets) and five velmora-cli processes change
              options of the same letters, combine and separate, delete and
              upload for a minute; then the window reloads its register and
              compares its grid and totals with a fresh load of the file
soak          20,000 letters (--soak-letters) split, priced, composed and
              uploaded by one process (faults_soak) in jobs of 1,000, its
              resident memory after each job; the bar is 20 MB of growth per
              10,000 letters

A fault is survived when the faulted run ends with {"error":...} and exit 2
(or succeeds where the fault does not touch what it needs), nothing stored
is lost or changed, nothing is half stored or sent twice, and the same
operation succeeds once the fault is gone. One line per fault, at the end
    RESULT faults=N survived=N lost=N double=N crashed=N
"""

import argparse
import os
import pathlib
import signal
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import fault_tool  # noqa: E402,I100  (first: it finds the kill tool's harness)
import busy_faults  # noqa: E402
import disk_faults  # noqa: E402
import net_faults  # noqa: E402
import store_faults  # noqa: E402

GROUPS = (disk_faults, store_faults, net_faults, busy_faults)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default=None, help="the build folder (build/ of the tree)")
    parser.add_argument("--faults", default=None, help="only these faults, separated by commas")
    parser.add_argument("--soak-letters", type=int, default=20000, help="letters of the soak (20,000)")
    parser.add_argument("--list", action="store_true", help="lists the faults and ends")
    args = parser.parse_args()
    faults = {name: play for group in GROUPS for name, play in group.FAULTS.items()}
    if args.list:
        print("\n".join(faults))
        return
    chosen = args.faults.split(",") if args.faults else list(faults)
    unknown = set(chosen) - set(faults)
    if unknown:
        parser.error("unknown faults: " + ", ".join(sorted(unknown)))
    if os.geteuid() != 0:
        sys.exit("the faults mount small file systems: run as root")
    build = fault_tool.harness.build_folder(args.build)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))

    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="velmora-faults-") as work:
        tool = fault_tool.Tool(build, pathlib.Path(work))
        tool.soak_letters = args.soak_letters
        try:
            accounts = ["template"] + [name for group in GROUPS for name in group.ACCOUNTS]
            tool.start_service(accounts)
            tool.make_template()
            # The slow ones (an answer of a byte every two seconds) run beside the others.
            background = [threading.Thread(target=faults[name], args=(tool,))
                          for name in chosen if name in net_faults.SLOW]
            for thread in background:
                thread.start()
            for name in chosen:
                if name not in net_faults.SLOW:
                    faults[name](tool)
            for thread in background:
                thread.join()
        finally:
            tool.close()
    print("all faults in %.0f s" % (time.monotonic() - started), flush=True)
    print(tool.result_line())


if __name__ == "__main__":
    main()
