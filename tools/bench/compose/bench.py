#!/usr/bin/env python3
"""Times the composition of the upload version of 2,000 stored letters
(compose_bench measure) against qpdf --underlay of the same stationery plus
qpdf --split-pages=3 on the same 6,000 pages, three interleaved runs each,
and reports the medians, their ratio and the peak memory of the composition."""

import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(TOP, "tools", "bench"))
from client_env import client_env  # noqa: E402
from mass_mailing import LETTERS, PAGES_PER_LETTER, job_pdf  # noqa: E402
from measured_run import peak_mb_of, peer_seconds  # noqa: E402

RUNS = 3

# A letterhead for the first page and a footer for the following ones, both
# with text and line art as real stationery has.
FIRST_PAGE_PS = b"""%!PS
0.1 0.3 0.6 setrgbcolor 40 770 515 40 rectfill
1 setgray /Helvetica-Bold findfont 22 scalefont setfont 55 782 moveto (Muster & Partner GmbH) show
0 setgray /Helvetica findfont 8 scalefont setfont
40 60 moveto (Muster & Partner GmbH - Hauptstrasse 1 - 10115 Berlin - Telefon 030 123456) show
40 48 moveto (Amtsgericht Berlin HRB 12345 - USt-IdNr. DE123456789 - IBAN DE02 1203 0000 0000 2020 51) show
0.5 setlinewidth 40 72 moveto 555 72 lineto stroke showpage
"""
OTHER_PAGES_PS = b"""%!PS
0 setgray /Helvetica findfont 8 scalefont setfont
40 48 moveto (Muster & Partner GmbH - Hauptstrasse 1 - 10115 Berlin) show
0.5 setlinewidth 40 60 moveto 555 60 lineto stroke showpage
"""


def stationery_pdf(folder, name, postscript):
    ps, pdf = os.path.join(folder, name + ".ps"), os.path.join(folder, name + ".pdf")
    with open(ps, "wb") as f:
        f.write(postscript)
    subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sPAPERSIZE=a4", "-sDEVICE=pdfwrite",
                    "-sOutputFile=" + pdf, ps], check=True)
    return pdf


def stored_letters(build, pdf, root):
    """Splits the mass mailing into a main.db of its own and returns its path."""
    job = os.path.join(root, "job.pdf")
    shutil.copyfile(pdf, job)
    cli = os.path.join(build, "bin", "velmora-cli")
    out = subprocess.run([cli, "split", job, "--mode", "1"], env=client_env(root), check=True,
                         stdout=subprocess.PIPE).stdout
    if out.decode().count('"id":') != LETTERS:
        sys.exit("velmora-cli did not store %d letters" % LETTERS)
    return glob.glob(os.path.join(root, "appdata", "**", "main.db"), recursive=True)[0]


def peer_run(pdf, stationery, work):
    """qpdf lays page 1 of the stationery under the first page and page 2 under
    the other pages of every fourth letter, and splits the job into letters."""
    letters = range(0, LETTERS, 4)
    to_pages = ",".join(str(i * PAGES_PER_LETTER + 1 + k) for i in letters for k in range(PAGES_PER_LETTER))
    from_pages = ",".join(",".join(["1"] + ["2"] * (PAGES_PER_LETTER - 1)) for _ in letters)
    return peer_seconds(lambda root: [["qpdf", pdf, "--underlay", stationery, "--to=" + to_pages,
                                       "--from=" + from_pages, "--", "--split-pages=%d" % PAGES_PER_LETTER,
                                       os.path.join(root, "letter.pdf")]], work)


def main():
    build = os.path.abspath(sys.argv[1])
    bench = os.path.join(build, "bin", "compose_bench")
    media = os.path.join(build, "bin", "media")
    pdf = job_pdf(os.path.join(build, "bench-cache"))
    work = tempfile.mkdtemp(prefix="velmora-compose-bench-")
    try:
        first = stationery_pdf(work, "first-page", FIRST_PAGE_PS)
        other = stationery_pdf(work, "other-pages", OTHER_PAGES_PS)
        both = os.path.join(work, "stationery.pdf")
        subprocess.run(["qpdf", "--empty", "--pages", first, other, "--", both], check=True)
        database = stored_letters(build, pdf, tempfile.mkdtemp(dir=work))
        subprocess.run([bench, "prepare", database, first, other], check=True)
        ours, peaks, peers, figures = [], [], [], ""
        for _ in range(RUNS):
            seconds, peak, out = peak_mb_of([bench, "measure", database, media])
            ours.append(seconds)
            peaks.append(peak)
            figures = out.decode().strip()
            peers.append(peer_run(pdf, both, work))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    a, b = statistics.median(ours), statistics.median(peers)
    print("compose_bench measure (%s): %s s (median %.2f s), peak %.0f MB"
          % (figures, ", ".join("%.2f" % s for s in ours), a, max(peaks)))
    print("qpdf --underlay --split-pages=%d: %s s (median %.2f s)"
          % (PAGES_PER_LETTER, ", ".join("%.2f" % s for s in peers), b))
    print("RESULT ratio=%.2f peak_mb=%.0f" % (a / b, max(peaks)))


if __name__ == "__main__":
    main()
