#!/usr/bin/env python3
"""Times velmora-cli upload --checked of 500 stored one-page letters to the
sandbox service against curl posting the same composed PDFs with the same
form fields to the same sandbox: one request per letter, one after the other,
over one kept connection, as the client does. The client composes each
letter from the register, posts it and records it as sent; curl only posts.
Three rounds, each on 500 letters of its own; the medians and their ratio
are reported.

The PDFs curl sends are the ones the client sent in the same round, as the
sandbox kept them, with the fields the sandbox saw (its request record), under
fresh order ids so that the sandbox takes them as new orders and does the
same work for them."""

import hashlib
import pathlib
import signal
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "reliability"))
import harness  # noqa: E402
from harness import ProgramFolder, Sandbox  # noqa: E402

ROUNDS = 3
LETTERS = 500
LOGIN = ("bench@example.org", "bench-upload")

# What the client sends besides the form (see the HTTP client).
USER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"
ACCEPT = "Accept: text/html, */*"


def config_string(text):
    """A value in double quotes as curl's config file reads it."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def form_part(name, value, file_name, content_type):
    """One -F part as curl's command line writes it, with the content type and
    transfer encoding the client gives it."""
    if file_name:
        return "%s=@%s;filename=%s;type=%s;encoder=binary" % (name, value, file_name, content_type)
    if value[:1] in ("@", "<") or '"' in value or "\\" in value:
        sys.exit("a form value curl would misread: %r" % value)
    return '%s="%s";type=%s;encoder=quoted-printable' % (name, value, content_type)


def requests_of_orders(sandbox, unique_ids):
    """The fields of the request that made each order, in the order they came:
    (name, value, file name, content type) with the kept document for the file."""
    with harness.read_only(sandbox.database) as db:
        fields_of = {}
        for request_id, unique_id in db.execute(
                "SELECT RequestId, Value FROM RequestFields WHERE Name = 'uniqueid'").fetchall():
            if unique_id in unique_ids:
                fields_of[unique_id] = request_id  # the last request under that order id made it
        requests = {}
        for unique_id in unique_ids:
            requests[unique_id] = db.execute(
                "SELECT Name, Value, FileName, ContentType FROM RequestFields WHERE RequestId = ? "
                "ORDER BY Position", (fields_of[unique_id],)).fetchall()
        documents = dict(db.execute("SELECT UniqueId, Data FROM Orders WHERE UniqueId IN (%s)"
                                    % ",".join("?" * len(unique_ids)), list(unique_ids)).fetchall())
    return requests, documents


def curl_config(sandbox, requests, documents, folder, round_number):
    """A curl config file: one block per letter, joined by "next", each posting
    the client's fields with the kept PDF under a fresh order id."""
    blocks = []
    for unique_id, fields in requests.items():
        pdf = folder / (unique_id + ".pdf")
        pdf.write_bytes(documents[unique_id])
        lines = ["url = " + config_string(sandbox.backend), "cacert = " + config_string(str(sandbox.ca_certificate)),
                 "user-agent = " + config_string(USER_AGENT), "header = " + config_string(ACCEPT),
                 "compressed", "fail", "silent", "show-error", "output = /dev/null",
                 "write-out = " + config_string("%{num_connects}\n")]
        for name, value, file_name, content_type in fields:
            if name == "uniqueid":
                value = hashlib.md5(("curl %d %s" % (round_number, unique_id)).encode()).hexdigest().upper()
            elif name == "password":
                value = LOGIN[1]
            elif file_name:
                value = str(pdf)
            lines.append("form = " + config_string(form_part(name, value, file_name, content_type)))
        blocks.append("\n".join(lines))
    path = folder / "requests.curl"
    path.write_text("\nnext\n".join(blocks) + "\n", encoding="utf-8")
    return path


def main():
    build = harness.build_folder(sys.argv[1] if len(sys.argv) > 1 else None)
    # Ended from outside, it still stops the sandbox and removes its folders.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("ended by SIGTERM"))
    with tempfile.TemporaryDirectory(prefix="velmora-upload-bench-") as work:
        work = pathlib.Path(work)
        folder = ProgramFolder(build, work / "program", ["velmora-cli"])
        with Sandbox(build, folder.path / "sandbox", [LOGIN + (10 ** 10,)]) as sandbox:
            folder.point_at(sandbox)
            user = harness.user_with_checked_letters(folder, work / "user", LOGIN, ROUNDS * LETTERS, seed=500)
            ids = [row["id"] for row in harness.stored_letters(folder, user)]
            ours, peers, connections = [], [], []
            for number in range(ROUNDS):
                harness.cli(folder, user, "check", "--none")
                harness.cli(folder, user, "check", *ids[number * LETTERS:(number + 1) * LETTERS])
                before = {order[0] for order in sandbox.orders(LOGIN[0])}
                seconds, out = harness.timed([folder.program("velmora-cli"), "upload", "--checked"], user.env)
                sent = out.count(b'"sent":true')
                if sent != LETTERS:
                    sys.exit("velmora-cli sent %d of %d letters" % (sent, LETTERS))
                ours.append(seconds)

                made = [order[0] for order in sandbox.orders(LOGIN[0]) if order[0] not in before]
                requests, documents = requests_of_orders(sandbox, made)
                round_folder = work / ("curl-%d" % number)
                round_folder.mkdir()
                config = curl_config(sandbox, requests, documents, round_folder, number)
                count = len(sandbox.orders(LOGIN[0]))
                seconds, out = harness.timed(["curl", "--config", str(config)], user.env)
                made_by_curl = len(sandbox.orders(LOGIN[0])) - count
                if made_by_curl != LETTERS:
                    sys.exit("curl made %d of %d orders" % (made_by_curl, LETTERS))
                peers.append(seconds)
                connections.append(sum(int(n) for n in out.split()))

    ours_median, peers_median = statistics.median(ours), statistics.median(peers)
    print("velmora-cli upload --checked, %d one-page letters: %s s (median %.2f s)"
          % (LETTERS, ", ".join("%.2f" % s for s in ours), ours_median))
    print("curl, the same PDFs and fields, one request each over %s connections: %s s (median %.2f s)"
          % ("/".join(map(str, connections)), ", ".join("%.2f" % s for s in peers), peers_median))
    print("RESULT ratio=%.2f letters_per_s=%.0f" % (ours_median / peers_median, LETTERS / ours_median))


if __name__ == "__main__":
    main()
