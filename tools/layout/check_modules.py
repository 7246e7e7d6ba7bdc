#!/usr/bin/env python3
"""Checks that every module depends only on modules below it.

A module is a folder of the tree and one CMake target. Reads every
`#include "…"` of the modules and every `target_link_libraries` of their
CMakeLists and prints one line per dependency that points sideways or up:

    client/store/AddToDb.cpp:3: store includes client/intake/JobNames.h (intake is not below store)

Windows stay apart from operations: only `widgets/` modules and the programs
on top may depend on ui/ or on a widgets/ module. Third-party headers of the
fenced libraries appear only in the modules that own them.

Usage: check_modules.py [SOURCE_DIR]; exits 1 when a dependency is wrong.
"""
import pathlib
import re
import sys

# Top to bottom; modules on one level may not depend on each other.
LEVELS = [
    ["client/app", "client/cli", "printsmith/widgets"],
    # Opens an installation once for both front ends and offers the operations.
    ["client/operations"],
    ["client/intake/widgets", "client/register/widgets", "client/composition/widgets", "client/archive/widgets"],
    ["client/intake", "client/register", "client/archive", "printsmith"],
    # Archive copies and the upload's documents are composed here.
    ["client/composition"],
    ["client/service", "client/recognition"],
    # Text recognition of pictures; only recognition reads with it.
    ["client/ocr"],
    ["client/store"],
    ["client/pdf"],
    ["client/ui"],
    ["client/base"],
    ["common"],
    ["platform"],
]
# Programs that stand beside the client and use only what is named here.
RESTRICTED = {"vmrhelper": {"common", "platform"}, "printers": set()}
# Modules that show windows besides the widgets/ modules; everything else works without them.
WINDOWED = {"client/app", "client/ui"}
# Third-party headers and the only module that may include them.
FENCED = {"mupdf/": "client/pdf", "sqlite3.h": "client/store", "curl/": "client/service",
          "tesseract/": "client/ocr", "leptonica/": "client/ocr"}

LEVEL = {module: rank for rank, names in enumerate(LEVELS) for module in names}
MODULES = sorted(list(LEVEL) + list(RESTRICTED), key=len, reverse=True)


def module_of(path):
    for module in MODULES:
        if path == module or path.startswith(module + "/"):
            return module
    return None


def windowed(module):
    return module in WINDOWED or module.endswith("/widgets")


def why_not(user, used):
    """The reason `user` may not depend on `used`, or None when it may."""
    if user == used:
        return None
    if user in RESTRICTED:
        return None if used in RESTRICTED[user] else f"{user} uses only {', '.join(sorted(RESTRICTED[user]))}"
    if used in RESTRICTED:
        return f"{used} is a program of its own"
    if LEVEL[used] <= LEVEL[user]:
        return f"{used} is not below {user}"
    if windowed(used) and not windowed(user):
        return f"{user} works without windows"
    return None


def target_module(target):
    """The module of a project target name such as velmora_intake_widgets or velmora_printsmith."""
    if not target.startswith("velmora_"):
        return None
    name = target[len("velmora_"):]
    if name.endswith("_widgets"):
        name = name[: -len("_widgets")] + "/widgets"
    for module in (name, "client/" + name):
        if module in LEVEL or module in RESTRICTED:
            return module
    return None


def check(top):
    problems = []
    include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
    for source in sorted(top.rglob("*")):
        if source.suffix not in (".h", ".cpp") or "build" in source.relative_to(top).parts[:1]:
            continue
        relative = source.relative_to(top).as_posix()
        user = module_of(relative)
        if user is None:
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            match = include.match(line)
            if not match:
                continue
            kind, name = match.groups()
            if kind == '"':
                used = module_of(name)
                reason = why_not(user, used) if used else None
                if reason:
                    problems.append(f"{relative}:{number}: {user} includes {name} ({reason})")
            else:
                for prefix, owner in FENCED.items():
                    if name.startswith(prefix) and user != owner:
                        problems.append(f"{relative}:{number}: {user} includes <{name}> (only {owner} may)")

    link = re.compile(r"target_link_libraries\(\s*(\S+)([^)]*)\)", re.S)
    for cmake in sorted(top.rglob("CMakeLists.txt")):
        relative = cmake.relative_to(top)
        folder = relative.parent.as_posix()
        user = module_of(folder)
        if user is None or "build" in relative.parts[:1]:
            continue
        for match in link.finditer(cmake.read_text(encoding="utf-8")):
            for target in match.group(2).split():
                used = target_module(target)
                reason = why_not(user, used) if used else None
                if reason:
                    problems.append(f"{relative}: {match.group(1)} links {target} ({reason})")
    return problems


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    problems = check(top)
    for problem in problems:
        print(problem)
    print(f"module dependencies: {len(problems)} wrong")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
