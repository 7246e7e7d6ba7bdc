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
        """Writes the filler until at most `leave` bytes are free (none: until
        the file system refuses a single byte more)."""
        descriptor = os.open(self.filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
        try:
            for size in (1 << 20, 1 << 12, 1 << 9, 1):
                block = b"\0" * size
                while self.available() - size >= leave:
                    try:
                        os.write(descriptor, block)
                    except OSError:
                        break
        finally:
            os.close(descriptor)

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
