"""The environment of a velmora program run by a benchmark: both data roots
and the runtime folder below the run's own folder, never the user's."""
import os


def client_env(root):
    env = dict(os.environ)
    env["VELMORA_APPDATA_ROOT"] = os.path.join(root, "appdata")
    env["VELMORA_COMMON_APPDATA_ROOT"] = os.path.join(root, "common")
    env["XDG_RUNTIME_DIR"] = os.path.join(root, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env
