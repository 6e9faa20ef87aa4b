#!/usr/bin/env python3
"""`quorvix event watch` against the real Icinga 2 of the end-to-end fixture, against small local servers
that send exactly the replies a case needs (broken lines, error replies, two instances in a fixed order), and
against a server of its own that reloads its configuration during a watch.

Usage: event_watch_test.py [RealServer FakeServers Reload]
       (ICINGA_E2E_ENV names the server's env file, QUORVIX_BINARY the program)
The real-server cases change state (check results, acknowledgements) and put it back before they end.
"""
import base64
import http.server
import json
import os
import re
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (ENV_FILE, HERE, LocalHTTPServer, Server, instance_dir, program_env,  # noqa: E402
                         quorvix_command, read_env, start_server, stop_server, write_instance)

RECORDED_EVENTS = os.path.join(HERE, "..", "..", "command-line", "tests", "data", "events", "events.ndjson")

# The passive result the harness submits at start; submitting it again puts app01!heartbeat back.
HEARTBEAT_OK = {"type": "Service", "filter": 'service.name == "heartbeat" && host.name == "app01"',
                "exit_status": 0, "plugin_output": "HEARTBEAT OK - last beat 2 s ago",
                "performance_data": ["age=2s;60;300;0"]}
TIME = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d"
# The author of the downtimes and comments the watch tests make, so that they can remove exactly those.
WATCH_AUTHOR = "quorvix-e2e-watch"


class Watch:
    """A running `quorvix event watch`; its standard output read line by line with time-outs."""

    def __init__(self, home, config, *args, instance=None):
        env = program_env(home, sanitizer_options=True)  # sanitizer options pass through for instrumented builds
        cmd = quorvix_command(config, "event", "watch", *args, instance=instance)
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.proc.stdout, selectors.EVENT_READ)
        self.buffered = b""
        self.ended = False

    def line(self, timeout):
        """The next line, or None when none came within `timeout` seconds or the output ended."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffered:
            left = deadline - time.monotonic()
            if self.ended or left <= 0 or not self.selector.select(timeout=left):
                return None
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                self.ended = True
            self.buffered += chunk
        line, self.buffered = self.buffered.split(b"\n", 1)
        return line.decode("utf-8")

    def finish(self, timeout=30):
        """Waits for the process to end by itself: (status, rest of stdout, stderr)."""
        out, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, (self.buffered + out).decode("utf-8"), err.decode("utf-8")

    def stop(self):
        """Ends the process as an interrupt would; returns its standard error."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
        _, err = self.proc.communicate(timeout=30)
        return err.decode("utf-8")


def until_line(watch, trigger, timeout=30.0, accept=lambda line: True):
    """Calls `trigger` once a second until `watch` prints a line that `accept` takes (the streams may not be
    open yet when the first event happens); returns the lines read, the accepted one last."""
    deadline = time.monotonic() + timeout
    seen = []
    while time.monotonic() < deadline:
        trigger()
        stop = time.monotonic() + 1.0
        while time.monotonic() < stop:
            line = watch.line(max(0.0, stop - time.monotonic()))
            if line is None:
                break
            seen.append(line)
            if accept(line):
                return seen
    raise AssertionError(f"no accepted line within {timeout} s; seen: {seen}")


def collect(watch, done, before=(), timeout=30.0):
    """Lines until `done` takes the lines read so far (after `before`); fails after `timeout` seconds."""
    lines = []
    deadline = time.monotonic() + timeout
    while not done([*before, *lines]):
        line = watch.line(max(0.0, deadline - time.monotonic()))
        if line is None:
            raise AssertionError(f"no matching lines within {timeout} s; seen: {[*before, *lines]}")
        lines.append(line)
    return lines


def ended(instance):
    """The text that tells of the end of an instance's event stream (as a warning, or as the last error)."""
    return f"event stream of Icinga instance {instance} ended"


def warned_ended(err, instance):
    """Whether standard error holds the warning that the stream of `instance` ended."""
    return re.search(rf"^\S+ +WARN trelm_quorvix::commands: {re.escape(ended(instance))}$", err, re.M) is not None


def lines_within(watch, seconds):
    out = []
    deadline = time.monotonic() + seconds
    while True:
        line = watch.line(max(0.0, deadline - time.monotonic()))
        if line is None:
            return out
        out.append(line)


class Icinga(Server):
    def heartbeat(self, exit_status, output):
        code, _ = self.post("v1/actions/process-check-result", {**HEARTBEAT_OK, "exit_status": exit_status,
                                                                "plugin_output": output,
                                                                "performance_data": []})
        assert code == 200, code

    def restore_heartbeat(self):
        code, _ = self.post("v1/actions/process-check-result", HEARTBEAT_OK)
        assert code == 200, code

    def reschedule(self, filter_text):
        code, _ = self.post("v1/actions/reschedule-check", {"type": "Service", "filter": filter_text, "force": True})
        assert code == 200, code

    def acknowledge(self, host, service, comment):
        return self.post("v1/actions/acknowledge-problem", {
            "type": "Service", "filter": f'host.name == "{host}" && service.name == "{service}"',
            "author": "quorvix-e2e", "comment": comment})[0]

    def schedule_downtime(self, host, service, comment):
        """A fixed downtime from a minute ago for ten minutes, so that it starts at once."""
        now = int(time.time())
        kind, name_filter = (("Service", f'host.name == "{host}" && service.name == "{service}"') if service
                             else ("Host", f'host.name == "{host}"'))
        code, _ = self.post("v1/actions/schedule-downtime", {
            "type": kind, "filter": name_filter, "author": WATCH_AUTHOR, "comment": comment,
            "start_time": now - 60, "end_time": now + 600, "fixed": True})
        assert code == 200, code

    def add_comment(self, host, service, text):
        kind, name_filter = (("Service", f'host.name == "{host}" && service.name == "{service}"') if service
                             else ("Host", f'host.name == "{host}"'))
        code, _ = self.post("v1/actions/add-comment", {"type": kind, "filter": name_filter, "author": WATCH_AUTHOR,
                                                       "comment": text})
        assert code == 200, code

    def remove_own(self):
        """Removes the downtimes and comments this test made (none left is no error)."""
        self.post("v1/actions/remove-downtime", {"type": "Downtime", "filter": f'downtime.author == "{WATCH_AUTHOR}"'})
        self.post("v1/actions/remove-comment", {"type": "Comment", "filter": f'comment.author == "{WATCH_AUTHOR}"'})

    def stored(self, kind):
        """(host, service) of the downtimes or comments this test made that the server holds."""
        _, reply = self.post(f"v1/objects/{kind}s", {"filter": f'{kind}.author == "{WATCH_AUTHOR}"'},
                             override_get=True)
        return sorted((r["attrs"]["host_name"], r["attrs"]["service_name"]) for r in reply["results"])

    def remove_acknowledgement(self, host, service):
        return self.post("v1/actions/remove-acknowledgement", {
            "type": "Service", "filter": f'host.name == "{host}" && service.name == "{service}"'})[0]


class RealServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.env = read_env(ENV_FILE)
        cls.icinga = Icinga(cls.env)
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-event-watch-")
        source = cls.env["ICINGA_E2E_INSTANCES_DIR"]
        # live: alpha (password), beta (password command); with-dead: alpha and zulu (dead port).
        cls.live = instance_dir(os.path.join(cls.tmp, "live"), source, {"e2e-password": "alpha", "e2e-command": "beta"})
        cls.with_dead = instance_dir(os.path.join(cls.tmp, "with-dead"), source,
                                     {"e2e-password": "alpha", "e2e-dead": "zulu"})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def watch(self, *args, config=None, instance=None):
        w = Watch(self.tmp, config or self.live, *args, instance=instance)
        self.addCleanup(w.stop)
        return w

    def test_check_result_line(self):
        w = self.watch("--host", "app01", "--service", "heartbeat", "--type", "check-result", instance="alpha")
        self.addCleanup(self.icinga.restore_heartbeat)
        seen = until_line(w, self.icinga.restore_heartbeat)
        self.assertEqual(len(seen), 1)
        self.assertRegex(seen[0], rf"^{TIME} alpha CheckResult app01!heartbeat  HEARTBEAT OK - last beat 2 s ago$")
        # The time column is the event's time in the process's zone (UTC here).
        printed = time.mktime(time.strptime(seen[0][:19], "%Y-%m-%d %H:%M:%S")) - time.timezone
        self.assertLess(abs(printed - time.time()), 120)
        # A multi-line output shows its first line only. Icinga 2 may deliver events seconds late, so results of
        # the earlier submissions can come first.
        self.icinga.heartbeat(0, "HEARTBEAT OK - first line\nsecond line")
        seen = until_line(w, lambda: None, accept=lambda l: "first line" in l)
        self.assertRegex(seen[-1], rf"^{TIME} alpha CheckResult app01!heartbeat  HEARTBEAT OK - first line$")

    def test_json_lines_carry_the_instance(self):
        w = self.watch("--output", "json", "--host", "web01", "--type", "check-result", instance="alpha")
        # Checks of other hosts run too, but only web01's reach the watch.
        seen = until_line(w, lambda: self.icinga.reschedule('host.name == "db01" || service.name == "http"'))
        seen += until_line(w, lambda: self.icinga.reschedule('host.name == "db01" || service.name == "http"'))
        seen += lines_within(w, 2)
        for line in seen:
            event = json.loads(line)
            self.assertEqual(json.dumps(event, separators=(",", ":"), sort_keys=True, ensure_ascii=False), line)
            self.assertEqual((event["instance"], event["type"], event["host"]), ("alpha", "CheckResult", "web01"))
        event = json.loads(seen[0])
        self.assertEqual(event["service"], "http")
        self.assertIsInstance(event["timestamp"], float)
        self.assertLess(abs(event["timestamp"] - time.time()), 120)
        self.assertEqual(event["check_result"]["exit_status"], 0)
        self.assertTrue(event["check_result"]["active"])

    def test_quotes_in_the_host_name_cannot_widen_the_filter(self):
        # Unescaped, this name would make the filter match every host.
        hostile = self.watch("--host", 'web01" || event.host != "', "--type", "check-result", instance="alpha")
        plain = self.watch("--host", "web01", "--type", "check-result", instance="alpha")
        until_line(plain, lambda: self.icinga.reschedule('host.name == "web01"'))
        until_line(plain, lambda: self.icinga.reschedule('host.name == "web01"'))
        self.assertIsNone(hostile.line(2.0))
        # Icinga 2 took the filter: the stream is still open.
        self.assertIsNone(hostile.proc.poll())

    def test_default_kinds_from_every_instance(self):
        # Without --type: state changes, acknowledgements and downtimes, but no check results.
        w = self.watch()
        self.addCleanup(self.icinga.restore_heartbeat)
        self.addCleanup(self.icinga.remove_acknowledgement, "web01", "disk")
        state = {"critical": False}

        def toggle():
            state["critical"] = not state["critical"]
            if state["critical"]:
                self.icinga.heartbeat(2, "HEARTBEAT CRITICAL - e2e watch\nno beat")
            else:
                self.icinga.restore_heartbeat()

        seen = until_line(w, toggle)
        if state["critical"]:
            self.icinga.restore_heartbeat()
        # Both instances are watched (here they are one server, so each event comes once from each).
        seen += collect(w, lambda lines: {"alpha", "beta"} <= {l.split(" ")[2] for l in lines}, seen)
        for line in seen:
            m = re.match(rf"^{TIME} (alpha|beta) StateChange app01!heartbeat ([02]) (.*)$", line)
            self.assertIsNotNone(m, line)
            self.assertEqual(m.group(3), {"2": "HEARTBEAT CRITICAL - e2e watch",
                                          "0": "HEARTBEAT OK - last beat 2 s ago"}[m.group(2)])

        def both(pattern):
            return lambda lines: all(any(re.match(rf"^{TIME} {i} {pattern}$", l) for l in lines)
                                     for i in ("alpha", "beta"))

        self.assertEqual(self.icinga.acknowledge("web01", "disk", "e2e watch: known"), 200)
        acked = collect(w, both("AcknowledgementSet web01!disk 2 e2e watch: known"))
        self.assertEqual(self.icinga.remove_acknowledgement("web01", "disk"), 200)
        cleared = collect(w, both("AcknowledgementCleared web01!disk 2 "))
        # Late state changes may still come; check results and comments never do.
        for line in acked + cleared:
            self.assertRegex(line, rf"^{TIME} (alpha|beta) (StateChange|AcknowledgementSet|AcknowledgementCleared) ")

    def test_comment_kinds(self):
        # Comment events name their object only inside the comment: with --host and --service the filter looks
        # there, and the line shows the comment's object and text.
        kinds = ("--type", "comment-added", "--type", "comment-removed")
        every = self.watch("--output", "json", *kinds, instance="alpha")
        one = self.watch("--host", "web01", "--service", "https-cert", *kinds, instance="alpha")
        self.addCleanup(self.icinga.remove_own)
        self.addCleanup(self.icinga.remove_acknowledgement, "web01", "https-cert")
        acked = {"now": False}

        def toggle():
            acked["now"] = not acked["now"]
            if acked["now"]:
                self.icinga.acknowledge("web01", "https-cert", "e2e comment")
                # Comments of the same host and of another service of it: not the watched service's.
                self.icinga.add_comment("web01", None, "e2e host comment")
                self.icinga.add_comment("web01", "http", "e2e other service comment")
            else:
                self.icinga.remove_acknowledgement("web01", "https-cert")

        seen = until_line(every, toggle, accept=lambda l: json.loads(l)["type"] == "CommentRemoved")
        kinds = [json.loads(l)["type"] for l in seen]
        self.assertTrue(set(kinds) <= {"CommentAdded", "CommentRemoved"}, kinds)
        removed = json.loads(seen[-1])
        self.assertEqual(removed["comment"]["host_name"], "web01")
        self.assertEqual(removed["comment"]["service_name"], "https-cert")
        self.assertEqual(removed["comment"]["text"], "e2e comment")

        added = {"seen": False}

        def removed_after_added(line):
            added["seen"] = added["seen"] or " CommentAdded " in line
            return added["seen"] and " CommentRemoved " in line

        lines = until_line(one, toggle, accept=removed_after_added)
        for line in lines:
            self.assertRegex(line, rf"^{TIME} alpha Comment(Added|Removed) web01!https-cert  e2e comment$")
        # The other comments were made and reached the unfiltered watch.
        self.assertIn(("web01", ""), self.icinga.stored("comment"))
        self.assertIn(("web01", "http"), self.icinga.stored("comment"))
        others = collect(every, lambda ls: any('"e2e other service comment"' in l for l in ls))
        self.assertTrue(all(json.loads(l)["type"].startswith("Comment") for l in others), others)

    def test_downtime_events_of_a_host_and_of_one_service(self):
        # Without --type half the kinds are downtime events, which name their object only inside the downtime.
        host = self.watch("--host", "app01", instance="alpha")
        service = self.watch("--output", "json", "--host", "app01", "--service", "load", instance="alpha")
        self.addCleanup(self.icinga.remove_own)

        def schedule():
            # web01's downtime may reach neither watch, app01's host downtime only the host's.
            self.icinga.schedule_downtime("web01", None, "e2e other host")
            self.icinga.schedule_downtime("app01", None, "e2e host downtime")
            self.icinga.schedule_downtime("app01", "load", "e2e service downtime")

        def has(kind, obj):
            return lambda line: re.match(rf"^{TIME} alpha {kind} {re.escape(obj)} ", line) is not None

        host_lines = until_line(host, schedule, accept=has("DowntimeStarted", "app01!load"))
        events = [json.loads(l) for l in until_line(service, schedule, accept=lambda l: json.loads(l)["type"]
                                                    == "DowntimeStarted")]
        self.assertEqual(set(self.icinga.stored("downtime")), {("web01", ""), ("app01", ""), ("app01", "load")})
        self.icinga.remove_own()
        self.assertEqual(self.icinga.stored("downtime"), [])
        host_lines += collect(host, lambda ls: any(map(has("DowntimeRemoved", "app01"), ls)) and
                              any(map(has("DowntimeRemoved", "app01!load"), ls)), host_lines)
        events += [json.loads(l) for l in collect(service, lambda ls: any(json.loads(l)["type"] == "DowntimeRemoved"
                                                                          for l in ls))]

        downtime_lines = [l for l in host_lines if " Downtime" in l]
        for kind in ("DowntimeAdded", "DowntimeStarted", "DowntimeRemoved"):
            self.assertTrue(any(map(has(kind, "app01"), downtime_lines)), (kind, host_lines))
        for line in downtime_lines:
            self.assertRegex(line, rf"^{TIME} alpha Downtime(Added|Started|Removed) "
                                   r"(app01  e2e host downtime|app01!load  e2e service downtime)$")
        # Late state changes of app01!heartbeat may come too; nothing of web01 does.
        self.assertFalse([l for l in host_lines if "web01" in l], host_lines)
        self.assertEqual({e["type"] for e in events}, {"DowntimeAdded", "DowntimeStarted", "DowntimeRemoved"})
        for event in events:
            self.assertEqual((event["downtime"]["host_name"], event["downtime"]["service_name"]), ("app01", "load"))

    def test_a_host_pattern_selects_the_matching_hosts_and_services(self):
        # A pattern watches both instances (one server behind them) and lets only web01's http and https-cert
        # results through, while db01's and web01's other checks run as well.
        w = self.watch("--output", "json", "--host", "we?0*", "--service", "http*", "--type", "check-result")
        wanted = {(i, s) for i in ("alpha", "beta") for s in ("http", "https-cert")}
        got = set()

        def complete(line):
            event = json.loads(line)
            got.add((event["instance"], event.get("service")))
            return wanted <= got

        seen = until_line(w, lambda: self.icinga.reschedule('host.name == "db01" || host.name == "web01"'),
                          accept=complete)
        seen += lines_within(w, 2)
        for line in seen:
            event = json.loads(line)
            self.assertEqual((event["type"], event["host"]), ("CheckResult", "web01"), line)
            self.assertIn(event.get("service"), ("http", "https-cert"), line)

    def test_a_failing_stream_opening_ends_the_watch_before_anything_is_printed(self):
        # alpha opens first; zulu's dead port then fails, so alpha's events are never printed.
        w = Watch(self.tmp, self.with_dead, "--type", "check-result")
        status, out, err = w.finish()
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.endswith("\n") and "Icinga API error: " in err, err)
        # The dead instance alone fails the same way.
        status, out, err = Watch(self.tmp, self.with_dead, instance="zulu").finish()
        self.assertEqual((status, out), (1, ""), err)
        self.assertIn("Icinga API error: ", err)

    def test_plain_host_uses_its_instance(self):
        # Found through the host cache, which is rebuilt from both live instances; one instance is watched.
        w = self.watch("--host", "app01", "--service", "heartbeat", "--type", "check-result")
        self.addCleanup(self.icinga.restore_heartbeat)
        lines = until_line(w, self.icinga.restore_heartbeat)
        self.icinga.restore_heartbeat()
        lines += lines_within(w, 6)
        # Watching both instances (one server here) would print each event twice, once per instance.
        instances = {re.match(rf"^{TIME} (\S+) CheckResult app01!heartbeat ", l).group(1) for l in lines}
        self.assertEqual(len(instances), 1, lines)
        self.assertTrue(instances <= {"alpha", "beta"}, lines)


class Script:
    """What one fake instance does with a request to v1/events: a status, then body pieces; a piece is
    bytes to send, a threading.Event to wait for (at most 10 s) or a function to call."""

    def __init__(self, status=200, pieces=()):
        self.status = status
        self.pieces = list(pieces)


class FakeInstance(LocalHTTPServer):
    """A plain-HTTP server on 127.0.0.1 that answers every POST with its script, the body ended by closing the
    connection as Icinga 2 does; it records each request's path, query, headers and body."""

    def __init__(self, script):
        self.script = script
        self.requests = []
        self.received = threading.Event()
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def log_message(self, *args):
                pass

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                url = urllib.parse.urlsplit(self.path)
                owner.requests.append({"path": url.path, "query": urllib.parse.parse_qsl(url.query),
                                       "headers": dict(self.headers), "body": body})
                owner.received.set()
                self.send_response(owner.script.status)
                self.send_header("Content-Type", "application/json")
                self.end_headers()
                self.wfile.flush()
                for piece in owner.script.pieces:
                    if isinstance(piece, threading.Event):
                        piece.wait(10)
                    elif callable(piece):
                        piece()
                    else:
                        self.wfile.write(piece)
                        self.wfile.flush()

        super().__init__(Handler)


def recorded(kind, service=None):
    """A recorded event line of that kind (and service), as a real Icinga 2 sent it."""
    with open(RECORDED_EVENTS, encoding="utf-8") as f:
        for line in f:
            event = json.loads(line)
            if event["type"] == kind and (service is None or event.get("service") == service):
                return line.rstrip("\n").encode("utf-8")
    raise LookupError(kind)


class FakeServers(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="quorvix-event-fake-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.config = os.path.join(self.tmp, "instances")
        os.mkdir(self.config)

    def instance(self, name, url):
        write_instance(self.config, name, url, "watcher", "s3cret")

    def fake(self, name, script):
        server = FakeInstance(script)
        self.addCleanup(server.close)
        self.instance(name, server.url)
        return server

    def run_watch(self, *args, instance=None):
        w = Watch(self.tmp, self.config, *args, instance=instance)
        try:
            return w.proc.pid, *w.finish()
        finally:
            if w.proc.poll() is None:
                w.stop()

    def test_request_form_and_lines_until_the_server_closes(self):
        state_change = recorded("StateChange")
        ack = recorded("AcknowledgementSet")
        server = self.fake("one", Script(pieces=[state_change + b"\r\n", ack]))  # the last line has no line feed
        pid, status, out, err = self.run_watch("--host", 'we"b', "--service", "s", "--type", "state-change",
                                               "--type", "comment-removed", "--type", "state-change")
        # The stream of the only instance ended: the watch fails rather than end as if interrupted.
        self.assertEqual(status, 1, err)
        self.assertTrue(err.endswith(ended("one") + "\n"), err)
        self.assertEqual(out.splitlines(), [
            "2026-12-21 03:11:26 one StateChange app01!heartbeat 2 flip 1",
            "2026-12-21 03:11:24 one AcknowledgementSet web02!http 2 known issue",
        ])
        self.assertEqual(len(server.requests), 1)
        request = server.requests[0]
        self.assertEqual(request["path"], "/v1/events")
        self.assertEqual(request["query"], [("types", "StateChange"), ("types", "CommentRemoved"),
                                            ("types", "StateChange"), ("queue", f"quorvix-{pid}")])
        self.assertEqual(json.loads(request["body"]), {"type": "Host", "filter_vars": {}, "filter":
            '(event.host != "" && event.host == "we\\"b" && event.service != "" && event.service == "s") || '
            '(event.downtime.host_name != "" && event.downtime.host_name == "we\\"b" && '
            'event.downtime.service_name != "" && event.downtime.service_name == "s") || '
            '(event.comment.host_name != "" && event.comment.host_name == "we\\"b" && '
            'event.comment.service_name != "" && event.comment.service_name == "s")'})
        self.assertEqual(request["headers"]["Authorization"],
                         "Basic " + base64.b64encode(b"watcher:s3cret").decode())
        self.assertNotIn("X-HTTP-Method-Override", request["headers"])

    def test_without_host_no_filter_and_default_kinds(self):
        server = self.fake("one", Script())
        _, status, out, err = self.run_watch()
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.endswith(ended("one") + "\n"), err)
        request = server.requests[0]
        self.assertEqual(request["body"], b"")
        self.assertEqual([v for k, v in request["query"] if k == "types"], [
            "StateChange", "AcknowledgementSet", "AcknowledgementCleared", "DowntimeAdded", "DowntimeRemoved",
            "DowntimeStarted"])
        # A host pattern watches every instance and compares with Icinga's match().
        other = self.fake("two", Script())
        _, status, out, err = self.run_watch("--host", "web*")
        self.assertEqual((status, out), (1, ""), err)
        self.assertEnded(err, {"one", "two"})
        for s in (server, other):
            self.assertEqual(json.loads(s.requests[-1]["body"])["filter"],
                             '(event.host != "" && match("web*", event.host)) || '
                             '(event.downtime.host_name != "" && match("web*", event.downtime.host_name)) || '
                             '(event.comment.host_name != "" && match("web*", event.comment.host_name))')

    def assertEnded(self, err, instances):
        """Each of `instances` ended: the one that ended last is the error, each other one a warning."""
        last = re.search(r"event stream of Icinga instance (\S+) ended\n$", err)
        self.assertIsNotNone(last, err)
        self.assertIn(last.group(1), instances, err)
        for instance in instances - {last.group(1)}:
            self.assertTrue(warned_ended(err, instance), (instance, err))

    def test_streams_are_merged_and_nothing_is_lost_while_the_next_one_opens(self):
        second_open = threading.Event()
        second_sent = threading.Event()
        state_change = recorded("StateChange")
        ack = recorded("AcknowledgementSet")
        check = recorded("CheckResult")

        # one: an event at once, then a second one after the program printed two's event; two answers its open
        # request only after the program printed one's first event. Each step waits for the one before it.
        one = self.fake("one", Script(pieces=[state_change + b"\n", second_sent, check + b"\n"]))
        two = self.fake("two", Script(pieces=[second_open, ack + b"\n"]))
        w = Watch(self.tmp, self.config, "--output", "json")
        self.addCleanup(lambda: w.proc.poll() is None and w.stop())
        lines = [w.line(30)]
        self.assertTrue(two.received.wait(30), "two's stream was never asked for")
        second_open.set()
        lines.append(w.line(30))
        second_sent.set()
        lines.append(w.line(30))
        self.assertNotIn(None, lines, lines)
        status, out, err = w.finish()
        self.assertEqual((status, out), (1, ""), err)
        self.assertEnded(err, {"one", "two"})
        events = [json.loads(line) for line in lines]
        self.assertEqual([(e["instance"], e["type"]) for e in events],
                         [("one", "StateChange"), ("two", "AcknowledgementSet"), ("one", "CheckResult")])
        # Every stream uses the same queue name.
        self.assertEqual(dict(one.requests[0]["query"])["queue"], dict(two.requests[0]["query"])["queue"])

    def test_stream_errors_end_the_watch(self):
        cases = [
            ("a line that is no JSON", Script(pieces=[recorded("StateChange") + b"\n", b"not json\n",
                                                     recorded("CheckResult") + b"\n"]), 1),
            ("an empty line", Script(pieces=[b"\n"]), 0),
            ("an error reply", Script(401, [b'{"error":401,"status":"Unauthorized. Please check your user '
                                            b'credentials."}']), 0),
            ("bytes that are not UTF-8", Script(pieces=[b"\xff\xfe\n"]), 0),
        ]
        for name, script, printed in cases:
            with self.subTest(name):
                for f in os.listdir(self.config):
                    os.unlink(os.path.join(self.config, f))
                self.fake("one", script)
                _, status, out, err = self.run_watch()
                self.assertEqual(status, 1, err)
                self.assertEqual(len(out.splitlines()), printed, out)
                # The stream's own message, with no system error text after it.
                self.assertRegex(err, r"event stream error: \S.*\n$")
                self.assertNotRegex(err, r": (Success|Unknown error)")

    def test_a_closed_stream_of_one_instance_leaves_the_others_running(self):
        release = threading.Event()
        self.fake("one", Script())  # ends at once
        self.fake("two", Script(pieces=[release, recorded("StateChange") + b"\n"]))
        w = Watch(self.tmp, self.config)
        self.addCleanup(lambda: w.proc.poll() is None and w.stop())
        self.assertIsNone(w.line(1.0))
        self.assertIsNone(w.proc.poll())
        release.set()
        self.assertEqual(w.line(10), "2026-12-21 03:11:26 two StateChange app01!heartbeat 2 flip 1")
        # one's end was told of as a warning; two's, the last, ends the watch.
        status, out, err = w.finish()
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(warned_ended(err, "one"), err)
        self.assertTrue(err.endswith("\n" + ended("two") + "\n"), err)

    def test_closed_standard_output_is_an_io_error(self):
        self.fake("one", Script(pieces=[recorded("StateChange") + b"\n"] * 3))
        env = program_env(self.tmp, sanitizer_options=True)
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            done = subprocess.run(quorvix_command(self.config, "event", "watch"), stdout=write_end,
                                  stderr=subprocess.PIPE, env=env, timeout=30)
        finally:
            os.close(write_end)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"I/O error: ", done.stderr)


class Reload(unittest.TestCase):
    """Icinga 2 ends every event stream when it reloads its configuration (SIGHUP, as every deploy sends it).
    The server is one of its own: a reload of the shared one would break the requests of tests beside this."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-event-reload-")
        cls.server_dir = os.path.join(cls.tmp, "server")
        try:
            cls.env = start_server(cls.server_dir, timeout=240, failure="the reload test's server did not start:\n")
        except RuntimeError:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise
        cls.icinga = Icinga(cls.env)
        cls.config = instance_dir(os.path.join(cls.tmp, "instances"), cls.env["ICINGA_E2E_INSTANCES_DIR"],
                                  {"e2e-password": "alpha"})

    @classmethod
    def tearDownClass(cls):
        stop_server(cls.server_dir)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def reload(self):
        with open(os.path.join(self.server_dir, "run", "icinga2.pid"), encoding="ascii") as f:
            os.kill(int(f.read().strip()), signal.SIGHUP)
        # The next case needs the API again; the reload takes a few seconds.
        self.addCleanup(self.wait_for_api)

    def wait_for_api(self, timeout=60.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                if self.icinga.curl("v1/status/IcingaApplication", timeout=5)[0] == 200:
                    return
            except subprocess.CalledProcessError:
                pass
            time.sleep(0.5)
        raise AssertionError(f"the API did not answer within {timeout} s after the reload")

    def watch_until_open(self, config):
        """A watch of check results whose streams are open: a heartbeat result of alpha has come through."""
        w = Watch(self.tmp, config, "--type", "check-result")
        self.addCleanup(lambda: w.proc.poll() is None and w.stop())
        until_line(w, self.icinga.restore_heartbeat, accept=lambda l: " alpha CheckResult app01!heartbeat " in l)
        return w

    def test_a_reload_ends_the_watch_with_an_error(self):
        w = self.watch_until_open(self.config)
        self.reload()
        status, out, err = w.finish(timeout=60)
        self.assertEqual(status, 1, err)
        self.assertTrue(err.endswith("\n" + ended("alpha") + "\n"), err)
        self.assertNotIn("event stream error", err)
        self.assertFalse(warned_ended(err, "alpha"), err)

    def test_an_instance_whose_stream_ended_leaves_the_others_watched(self):
        # early's stream ends at once (a stand-in server), alpha's goes on until the reload.
        config = os.path.join(self.tmp, "two-instances")
        instance_dir(config, self.env["ICINGA_E2E_INSTANCES_DIR"], {"e2e-password": "alpha"})
        early = FakeInstance(Script())
        self.addCleanup(early.close)
        write_instance(config, "early", early.url, "watcher", "s3cret")
        w = self.watch_until_open(config)
        self.assertTrue(early.received.is_set())
        # Still watching alpha after early ended: a later result comes through too.
        self.icinga.heartbeat(0, "HEARTBEAT OK - after early ended")
        until_line(w, lambda: None, accept=lambda l: l.endswith(" alpha CheckResult app01!heartbeat  "
                                                                 "HEARTBEAT OK - after early ended"))
        self.addCleanup(self.icinga.restore_heartbeat)
        self.assertIsNone(w.proc.poll())
        self.reload()
        status, out, err = w.finish(timeout=60)
        self.assertEqual(status, 1, err)
        self.assertTrue(warned_ended(err, "early"), err)
        self.assertTrue(err.endswith("\n" + ended("alpha") + "\n"), err)
        self.assertLess(err.index(ended("early")), err.index(ended("alpha")), err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
