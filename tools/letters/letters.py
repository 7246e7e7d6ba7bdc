#!/usr/bin/env python3
"""Writes print jobs (PostScript) of letters as an office sends them: sender
line above the envelope window, the recipient in the window area, a date and
30-40 lines of body text per page. Used for the shipped sample jobs and the
splitting benchmark."""

import argparse
import random

PT_PER_MM = 72 / 25.4

TOWNS_DE = [("10115", "Berlin"), ("20095", "Hamburg"), ("80331", "München"), ("50667", "Köln"),
            ("60311", "Frankfurt am Main"), ("70173", "Stuttgart"), ("40213", "Düsseldorf"),
            ("04109", "Leipzig"), ("28195", "Bremen"), ("01067", "Dresden"), ("30159", "Hannover"),
            ("90402", "Nürnberg"), ("44135", "Dortmund"), ("45127", "Essen"), ("47051", "Duisburg")]
TOWNS_AT = [("1010", "Wien"), ("8010", "Graz"), ("4020", "Linz"), ("5020", "Salzburg"),
            ("6020", "Innsbruck"), ("9020", "Klagenfurt"), ("3100", "St. Pölten")]
ABROAD = [("75001 Paris", "FRANKREICH"), ("8001 Zürich", "SCHWEIZ"), ("1012 Amsterdam", "NIEDERLANDE"),
          ("00184 Roma", "ITALIEN")]
NAMES = ["Anna Schmidt", "Jürgen Weiß", "Maria Huber", "Thomas Müller", "Sabine Köhler", "Lukas Bauer",
         "Petra Wagner", "Stefan Groß", "Eva Fuchs", "Karl-Heinz Brandt"]
STREETS = ["Hauptstraße", "Bahnhofstraße", "Gartenweg", "Lindenallee", "Am Markt", "Schulstraße",
           "Kirchplatz", "Goethestraße", "Mühlenweg", "Rosenstraße"]
WORDS = ("wir bedanken uns für Ihre Anfrage und senden Ihnen anbei die gewünschten Unterlagen "
         "zur Prüfung die Rechnung ist innerhalb von vierzehn Tagen ohne Abzug zahlbar bitte geben "
         "Sie bei der Zahlung stets die Kundennummer an für Rückfragen stehen wir Ihnen gern zur "
         "Verfügung mit freundlichen Grüßen aus dem Büro").split()

PROLOGUE = """%!PS-Adobe-3.0
%%Pages: (atend)
%%EndComments
/latin1 { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
  /Encoding ISOLatin1Encoding def currentdict end definefont pop } def
/Helvetica-L1 /Helvetica latin1
/t { /Helvetica-L1 findfont exch scalefont setfont moveto show } def
/r { /Helvetica-L1 findfont exch scalefont setfont /ry exch def /rx exch def
  dup stringwidth pop rx exch sub ry moveto show } def
<< /PageSize [595.28 841.89] >> setpagedevice
"""


def ps_string(text):
    out = []
    for ch in text.encode("latin-1"):
        if ch in (0x28, 0x29, 0x5C):
            out.append("\\" + chr(ch))
        elif ch < 32 or ch > 126:
            out.append("\\%03o" % ch)
        else:
            out.append(chr(ch))
    return "(" + "".join(out) + ")"


def text(x_mm, y_mm, size, s):
    """Text with its baseline y_mm from the top and its left edge at x_mm."""
    return "%s %.2f %.2f %g t\n" % (ps_string(s), x_mm * PT_PER_MM, (297 - y_mm) * PT_PER_MM, size)


def right_text(x_mm, y_mm, size, s):
    """Text ending at x_mm."""
    return "%s %.2f %.2f %g r\n" % (ps_string(s), x_mm * PT_PER_MM, (297 - y_mm) * PT_PER_MM, size)


def recipient(rng, kind):
    name = rng.choice(NAMES)
    street = "%s %d" % (rng.choice(STREETS), rng.randint(1, 120))
    if kind == "de":
        code, town = rng.choice(TOWNS_DE)
        return [name, street, "%s %s" % (code, town)]
    if kind == "at":
        code, town = rng.choice(TOWNS_AT)
        return [name, street, "%s %s" % (code, town), "ÖSTERREICH"]
    town, country = rng.choice(ABROAD)
    return [name, street, town, country]


def page(rng, number, address=None, separator=False):
    body = ["%%%%Page: %d %d\n" % (number, number)]
    if separator:
        body.append(text(25, 150, 14, "#BRIEFENDE#"))
    else:
        body.append(text(25, 45, 7, "Musterfirma GmbH · Industriestraße 5 · 33602 Bielefeld"))
        if address:
            for i, line in enumerate(address):
                body.append(text(25, 58 + i * 5, 11, line))
        body.append(right_text(185, 100, 10, "Bielefeld, 14.12.2026"))
        y = 110
        for _ in range(rng.randint(30, 40)):
            words = rng.sample(WORDS, 11)
            body.append(text(25, y, 10, " ".join(words).capitalize()))
            y += 4.6
    body.append("showpage\n")
    return "".join(body)


def write_job(path, letters, pages_per_letter, kinds, separators=False, seed=1):
    rng = random.Random(seed)
    number = 0
    with open(path, "w", encoding="ascii") as out:
        out.write(PROLOGUE)
        for i in range(letters):
            address = recipient(rng, kinds[i % len(kinds)])
            for p in range(pages_per_letter):
                number += 1
                out.write(page(rng, number, address if p == 0 else None))
            if separators:
                number += 1
                out.write(page(rng, number, separator=True))
        out.write("%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n" % number)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output")
    parser.add_argument("--letters", type=int, default=3)
    parser.add_argument("--pages", type=int, default=1, help="pages per letter")
    parser.add_argument("--kinds", default="de,at,abroad", help="recipients in turn: de, at, abroad")
    parser.add_argument("--separators", action="store_true", help="a #BRIEFENDE# page after every letter")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    write_job(args.output, args.letters, args.pages, args.kinds.split(","), args.separators, args.seed)


if __name__ == "__main__":
    main()
