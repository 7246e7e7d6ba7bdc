#!/usr/bin/env python3
"""Reads the recipients of scanned letters with velmora-cli and counts how
many come out exactly, how many wrong (read differently and still taken) and
the time per letter on one core.

The letters come from tools/letters (German, Austrian and foreign recipients,
names and streets with umlauts and ß, foreign addresses with a country line).
Each page is rendered by Ghostscript in grey, half of them at 200 dpi and half
at 300 dpi, turned by up to ±1°, given noise, and stored as a JPEG picture in
a PDF without text. Every letter is its own job (mode 0), so that a letter the
client rightly refuses does not take the others with it. The time per letter
is measured on one job of all letters taken (mode 1), pinned to one core: its
processor time divided by its letters.

Prints: RESULT letters=N exact=<share> wrong=<share> seconds_per_letter=<s>"""

import json
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(TOP, "tools", "letters"))
sys.path.insert(0, os.path.join(TOP, "tools", "bench"))
import letters  # noqa: E402
from client_env import client_env  # noqa: E402

LETTERS = int(os.environ.get("VELMORA_OCR_BENCH_LETTERS", "100"))
KINDS = ["de", "at", "abroad"]
RESOLUTIONS = [200, 300]
MAX_SKEW_DEGREES = 1.0
NOISE_SIGMA = 24
JPEG_QUALITY = 60


def write_letters(ps, count, seed):
    """A print job of one-page letters; returns their recipients."""
    rng = random.Random(seed)
    recipients = []
    with open(ps, "w", encoding="ascii") as out:
        out.write(letters.PROLOGUE)
        for number in range(1, count + 1):
            address = letters.recipient(rng, KINDS[number % len(KINDS)])
            recipients.append("\n".join(address))
            out.write(letters.page(rng, number, address))
        out.write("%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n" % count)
    return recipients


def scan(png, pdf, dpi, rng):
    """The page as a scanner returns it: a little turned, noisy, JPEG-compressed."""
    page = Image.open(png).convert("L")
    page = page.rotate(rng.uniform(-MAX_SKEW_DEGREES, MAX_SKEW_DEGREES), resample=Image.BICUBIC, fillcolor=255)
    page = ImageChops.add(page, Image.effect_noise(page.size, NOISE_SIGMA), 1.0, -128)
    page.save(pdf, "PDF", resolution=dpi, quality=JPEG_QUALITY)


def make_jobs(work):
    ps = os.path.join(work, "letters.ps")
    recipients = write_letters(ps, LETTERS, seed=2027)
    rng = random.Random(7)
    jobs = []
    for dpi in RESOLUTIONS:
        pattern = os.path.join(work, "page-%d-%%04d.png" % dpi)
        subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sPAPERSIZE=a4", "-sDEVICE=pnggray",
                        "-r%d" % dpi, "-sOutputFile=" + pattern, ps], check=True)
    for i, recipient in enumerate(recipients):
        dpi = RESOLUTIONS[i % len(RESOLUTIONS)]
        png = os.path.join(work, "page-%d-%04d.png" % (dpi, i + 1))
        pdf = os.path.join(work, "letter-%04d.pdf" % (i + 1))
        scan(png, pdf, dpi, rng)
        jobs.append((pdf, recipient))
    for dpi in RESOLUTIONS:
        for i in range(LETTERS):
            os.remove(os.path.join(work, "page-%d-%04d.png" % (dpi, i + 1)))
    return jobs


def children_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def read_recipient(cli, pdf, work):
    """The recipient the client stored for the letter, or None when it refused it."""
    root = tempfile.mkdtemp(dir=work)
    job = os.path.join(root, "job.pdf")
    shutil.copyfile(pdf, job)
    out = subprocess.run(["taskset", "-c", "0", cli, "split", job, "--mode", "0"], env=client_env(root),
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    shutil.rmtree(root)
    for line in out.decode().splitlines():
        letter = json.loads(line)
        if "error" not in letter:
            return letter["recipient"]
    return None


def time_mass_job(cli, pdfs, work):
    """Processor and wall seconds of splitting one job of the letters, on one core."""
    root = tempfile.mkdtemp(dir=work)
    job = os.path.join(root, "job.pdf")
    subprocess.run(["qpdf", "--empty", "--pages"] + pdfs + ["--", job], check=True)
    before = children_cpu_seconds()
    start = time.monotonic()
    out = subprocess.run(["taskset", "-c", "0", cli, "split", job, "--mode", "1"], env=client_env(root),
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    wall = time.monotonic() - start
    cpu = children_cpu_seconds() - before
    stored = out.decode().count('"ocr":true')
    if stored != len(pdfs):
        sys.exit("the job of %d letters stored %d letters read by text recognition" % (len(pdfs), stored))
    shutil.rmtree(root)
    return cpu, wall


def main():
    build = os.path.abspath(sys.argv[1])
    cli = os.path.join(build, "bin", "velmora-cli")
    work = tempfile.mkdtemp(prefix="velmora-ocr-bench-")
    try:
        jobs = make_jobs(work)
        exact = wrong = refused = 0
        taken = []
        for pdf, expected in jobs:
            read = read_recipient(cli, pdf, work)
            if read is None:
                refused += 1
                print("refused: %r" % expected)
                continue
            taken.append(pdf)
            if read == expected:
                exact += 1
            else:
                wrong += 1
                print("wrong: %r read as %r" % (expected, read))
        cpu, wall = time_mass_job(cli, taken, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    n = len(jobs)
    print("letters %d: exact %d, wrong %d, refused (error report) %d" % (n, exact, wrong, refused))
    print("one job of the %d letters taken, on one core: %.1f s processor time, %.1f s wall"
          % (len(taken), cpu, wall))
    print("RESULT letters=%d exact=%.3f wrong=%.3f seconds_per_letter=%.2f"
          % (n, exact / n, wrong / n, cpu / len(taken)))


if __name__ == "__main__":
    main()
