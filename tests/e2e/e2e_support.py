"""Helpers the end-to-end scripts share: the server's env file, curl against its API, private servers of the
harness, instance directories, running the program under test, and plain local HTTP servers.

The scripts run as `python3 tests/e2e/<script>.py` and import this module from their own directory.
Only the Python standard library and the curl program are used.
"""
import http.server
import json
import os
import shutil
import subprocess
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
HARNESS = os.path.join(HERE, "icinga2-harness")
ENV_FILE = os.environ.get("ICINGA_E2E_ENV", "")
QUORVIX = os.environ.get("QUORVIX_BINARY", "")
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
# The order of states in the program's listings, most severe first.
SEVERITY = {"CRITICAL": 0, "DOWN": 0, "UNREACHABLE": 1, "UNKNOWN": 2, "WARNING": 3, "PENDING": 4}


def read_env(path):
    """The KEY=value lines of a server's env file (split at the first `=`, no quoting)."""
    env = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep:
                env[key] = value
    return env


class Server:
    """A running Icinga 2, asked with curl (independent of the program under test)."""

    def __init__(self, env):
        self.env = env
        self.url = env["ICINGA_E2E_URL"]

    def curl(self, path, *args, auth="password", timeout=30):
        """Runs curl; returns (HTTP status, body bytes). auth: password, cert or none."""
        cmd = ["curl", "--silent", "--show-error", "--max-time", str(timeout), "--cacert", self.env["ICINGA_E2E_CA"],
               "-H", "Accept: application/json", "-w", "\n%{http_code}"]
        if auth == "password":
            cmd += ["-K", self.env["ICINGA_E2E_CURLRC"]]
        elif auth == "cert":
            cmd += ["--cert", self.env["ICINGA_E2E_CLIENT_CERT"], "--key", self.env["ICINGA_E2E_CLIENT_KEY"]]
        cmd += list(args) + [self.url + path]
        out = subprocess.run(cmd, check=True, capture_output=True).stdout
        body, _, code = out.rpartition(b"\n")
        return int(code), body

    def json(self, path, *args, **kwargs):
        """curl with the reply decoded: (HTTP status, JSON value)."""
        code, body = self.curl(path, *args, **kwargs)
        return code, json.loads(body)

    def post(self, path, body, override_get=False, **kwargs):
        """POSTs a JSON body (as a GET with override_get); returns (HTTP status, decoded reply)."""
        args = ["-X", "POST", "-H", "Content-Type: application/json", "--data-binary", json.dumps(body)]
        if override_get:
            args += ["-H", "X-HTTP-Method-Override: GET"]
        return self.json(path, *args, **kwargs)


def start_server(directory, *options, timeout=180, failure="private server did not start: "):
    """Starts a private server in `directory` (harness start options after it) and returns its env. When it does
    not start, stops what is left and raises RuntimeError with `failure` and the harness's error output."""
    started = subprocess.run([HARNESS, "start", directory, *options], capture_output=True, timeout=timeout)
    if started.returncode != 0:
        stop_server(directory)
        raise RuntimeError(failure + started.stderr.decode("utf-8", "replace"))
    return read_env(os.path.join(directory, "env"))


def stop_server(directory):
    """Stops the private server of `directory`; nothing happens when none runs."""
    subprocess.run([HARNESS, "stop", directory], capture_output=True, timeout=60)


def instance_dir(path, source, files):
    """Makes the directory `path` (if missing) with copies of a server's instance files from `source`:
    files maps the harness's file name (without .toml) to the instance name; returns path."""
    os.makedirs(path, exist_ok=True)
    for original, target in files.items():
        shutil.copy(os.path.join(source, original + ".toml"), os.path.join(path, target + ".toml"))
    return path


def write_instance(directory, name, url, username, password):
    """Writes the instance file `name` for a password login at `url` (a local stand-in server)."""
    with open(os.path.join(directory, name + ".toml"), "w", encoding="utf-8") as f:
        f.write(f'url = "{url}"\nusername = "{username}"\npassword = "{password}"\n')


def program_env(home, cache_home=None, tz="UTC", sanitizer_options=False):
    """A small fixed environment for quorvix: HOME, its cache (default HOME/cache), TZ and no colours; with
    sanitizer_options the sanitizers' options pass through for instrumented builds."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "NO_COLOR": "1",
           "XDG_CACHE_HOME": cache_home or os.path.join(home, "cache"), "TZ": tz}
    if sanitizer_options:
        env.update({k: v for k, v in os.environ.items() if k in SANITIZER_OPTIONS})
    return env


def quorvix_command(config, *args, instance=None, output=None):
    """The program's command line: the instance directory, then -i and --output when given, then args."""
    cmd = [QUORVIX, "--config-dir", config]
    if instance:
        cmd += ["-i", instance]
    if output:
        cmd += ["--output", output]
    return cmd + list(args)


def run_quorvix(config, *args, home, instance=None, output=None, cache_home=None, tz="UTC", timeout=120):
    """Runs quorvix to its end; returns (exit status, standard output, standard error)."""
    done = subprocess.run(quorvix_command(config, *args, instance=instance, output=output), capture_output=True,
                          env=program_env(home, cache_home=cache_home, tz=tz), timeout=timeout)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


class LocalHTTPServer:
    """A plain-HTTP server on 127.0.0.1 (a free port) serving `handler` in a thread of its own (one daemon thread
    per request)."""

    def __init__(self, handler):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
