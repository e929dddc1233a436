"""The game under the automation driver, for the benches that drive the real binary: one JSON
command a line in, one reply a line out, on a data folder of its own that goes with it."""
import json
import shutil
import subprocess
import tempfile


class Driver:
    def __init__(self, binary, args, prefix="kavo_bench_", env=None, data=None):
        # A caller that writes files into the folder first (a knobs file) makes it and hands it over.
        self.data = data or tempfile.mkdtemp(prefix=prefix)
        self.proc = subprocess.Popen([binary, "--automation", "--data-dir", self.data] + list(args),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, env=env)

    def send(self, cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the game ended")
            try:
                return json.loads(line)
            except ValueError:
                continue  # not a reply: something the game printed

    def step(self, frames=1):
        return self.send({"cmd": "step", "frames": frames})

    def get(self, path, what):
        r = self.send({"cmd": "get", "path": path, "what": what})
        return r.get("value") if r.get("ok") else None

    def state(self, name):
        r = self.send({"cmd": "state", "name": name})
        return r.get("value") if r.get("ok") else None

    def centre_or_none(self, path):
        r = self.send({"cmd": "find", "path": path})
        if not r.get("found") or "rect" not in r:
            return None
        x, y, w, h = r["rect"]
        return x + w / 2, y + h / 2

    def centre(self, path):
        c = self.centre_or_none(path)
        if c is None:
            raise RuntimeError("not on the screen: " + path)
        return c

    def memory_kb(self):
        """VmRSS and VmHWM of the game, in KiB."""
        out = {}
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith(("VmRSS:", "VmHWM:")):
                    out[line.split(":")[0]] = int(line.split()[1])
        return out

    def close(self):
        try:
            self.send({"cmd": "quit"})
        except (RuntimeError, BrokenPipeError, OSError):
            pass
        try:
            self.proc.wait(timeout=30)
        finally:
            shutil.rmtree(self.data, ignore_errors=True)
