"""The mass mailing the benchmarks share: 2,000 three-page letters to German
and Austrian recipients (6,000 pages), made once per build folder as a PDF."""
import os
import subprocess
import sys

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tools", "letters"))
import letters  # noqa: E402

LETTERS = 2000
PAGES_PER_LETTER = 3


def job_pdf(cache):
    pdf = os.path.join(cache, "mass-mailing-6000.pdf")
    if os.path.exists(pdf):
        return pdf
    os.makedirs(cache, exist_ok=True)
    ps = os.path.join(cache, "mass-mailing-6000.ps")
    letters.write_job(ps, LETTERS, PAGES_PER_LETTER, ["de", "at"], seed=2026)
    subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sPAPERSIZE=a4", "-sDEVICE=pdfwrite",
                    "-sOutputFile=" + pdf + ".part", ps], check=True)
    os.replace(pdf + ".part", pdf)
    os.remove(ps)
    return pdf
