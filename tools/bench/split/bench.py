#!/usr/bin/env python3
"""Times velmora-cli's splitting of a 2,000-letter mass mailing (6,000 pages,
mode 1, fresh main.db) against the peer pipeline pdftotext -bbox plus
qpdf --split-pages=3 on the same PDF, three runs each, and reports the
medians, their ratio and the peak memory of the client's run; the same pair
again with both pinned to two cores, as on a two-core machine. A 12,000-page
one-letter job in mode 0 is measured for memory as well."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(TOP, "tools", "bench"))
from client_env import client_env  # noqa: E402
from mass_mailing import job_pdf  # noqa: E402
from measured_run import peak_mb_of, peer_seconds  # noqa: E402

RUNS = 3


# The first two cores this process may use: both programs measured as on a
# two-core machine as well. The pinned runs inherit the affinity.
TWO_CORES = sorted(os.sched_getaffinity(0))[:2]


def on_two_cores():
    os.sched_setaffinity(0, TWO_CORES)


def split_run(cli, pdf, work, mode, expected, pinned=False):
    root = tempfile.mkdtemp(dir=work)
    job = os.path.join(root, "job.pdf")
    shutil.copyfile(pdf, job)
    seconds, peak, out = peak_mb_of([cli, "split", job, "--mode", str(mode)], client_env(root),
                                    on_two_cores if pinned else None)
    stored = out.decode().count('"id":')
    if stored != expected:
        sys.exit("velmora-cli stored %d mailings, expected %d" % (stored, expected))
    shutil.rmtree(root)
    return seconds, peak


def peer_run(pdf, work, pinned=False):
    return peer_seconds(lambda root: [["pdftotext", "-bbox", pdf, os.path.join(root, "text.html")],
                                      ["qpdf", "--split-pages=3", pdf, os.path.join(root, "letter.pdf")]],
                        work, on_two_cores if pinned else None)


def main():
    build = os.path.abspath(sys.argv[1])
    cli = os.path.join(build, "bin", "velmora-cli")
    pdf = job_pdf(os.path.join(build, "bench-cache"))
    work = tempfile.mkdtemp(prefix="velmora-split-bench-")
    try:
        ours, peaks, peers = [], [], []
        for _ in range(RUNS):
            seconds, peak = split_run(cli, pdf, work, 1, 2000)
            ours.append(seconds)
            peaks.append(peak)
            peers.append(peer_run(pdf, work))
        ours2, peers2 = [], []
        for _ in range(RUNS):
            ours2.append(split_run(cli, pdf, work, 1, 2000, pinned=True)[0])
            peers2.append(peer_run(pdf, work, pinned=True))
        big = os.path.join(work, "one-letter-12000.pdf")
        subprocess.run(["qpdf", "--empty", "--pages", pdf, pdf, "--", big], check=True)
        big_seconds, big_peak = split_run(cli, big, work, 0, 1)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    a, b = statistics.median(ours), statistics.median(peers)
    print("velmora-cli split, mode 1, 6000 pages: %s s (median %.2f s), peak %.0f MB"
          % (", ".join("%.2f" % s for s in ours), a, max(peaks)))
    print("pdftotext -bbox + qpdf --split-pages=3: %s s (median %.2f s)" % (", ".join("%.2f" % s for s in peers), b))
    a2, b2 = statistics.median(ours2), statistics.median(peers2)
    print("on two cores (%s): velmora-cli %s s (median %.2f s), peer %s s (median %.2f s)"
          % (",".join(map(str, TWO_CORES)), ", ".join("%.2f" % s for s in ours2), a2,
             ", ".join("%.2f" % s for s in peers2), b2))
    print("velmora-cli split, mode 0, one letter of 12000 pages: %.2f s, peak %.0f MB" % (big_seconds, big_peak))
    print("RESULT ratio=%.2f peak_mb=%.0f ratio_2cores=%.2f cores=%d"
          % (a / b, max(peaks), a2 / b2, len(os.sched_getaffinity(0))))


if __name__ == "__main__":
    main()
