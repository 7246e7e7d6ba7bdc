"""File systems that fail on purpose, mounted below the tool's temporary
folder: a small tmpfs that fills up, and read-only bind mounts."""

import os
import pathlib
import subprocess


def mount(*arguments):
    subprocess.run(["mount", *arguments], check=True, capture_output=True)


def unmount(path):
    subprocess.run(["umount", "-l", str(path)], check=False, capture_output=True)


class SmallDisk:
    """A tmpfs of `megabytes` at `path`; fill() takes its free space away
    but for `leave` bytes, free() gives it back, grow() makes it larger."""

    def __init__(self, path, megabytes):
        self.path = pathlib.Path(path)
        self.path.mkdir(parents=True, exist_ok=True)
        mount("-t", "tmpfs", "-o", "size=%dm,mode=0700" % megabytes, "tmpfs", str(self.path))
        self.filler = self.path / ".filler"

    def available(self):
        info = os.statvfs(self.path)
        return info.f_bavail * info.f_frsize

    def fill(self, leave=0):
        """Writes the filler until at most `leave` bytes are free."""
        with open(self.filler, "ab") as filler:
            block = b"\0" * (1 << 20)
            while self.available() > leave:
                size = min(len(block), max(self.available() - leave, 4096))
                try:
                    filler.write(block[:size])
                    filler.flush()
                except OSError:
                    break

    def free(self):
        self.filler.unlink(missing_ok=True)

    def grow(self, megabytes):
        mount("-o", "remount,size=%dm" % megabytes, str(self.path))

    def close(self):
        unmount(self.path)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class ReadOnly:
    """A read-only bind mount of a folder or file over itself, for the
    length of a with block (root writes through mode bits, not through this)."""

    def __init__(self, path):
        self.path = pathlib.Path(path)

    def __enter__(self):
        mount("--bind", str(self.path), str(self.path))
        mount("-o", "remount,bind,ro", str(self.path))
        return self

    def __exit__(self, *exc):
        unmount(self.path)
