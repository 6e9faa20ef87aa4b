#!/usr/bin/env python3
"""`quorvix downtime list|add|remove` against the real Icinga 2 of the end-to-end fixture.

Usage: downtime_test.py   (ICINGA_E2E_ENV names the server's env file, QUORVIX_BINARY the program)
Every test starts and ends without downtimes on the server: tearDown removes whatever is left (with curl, so
a broken `downtime remove` cannot leave downtimes behind for the other tests).
A small local HTTP server stands in for Icinga where only a fault can be shown: replies with failed statuses.
"""
import datetime
import http.server
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (ENV_FILE, LocalHTTPServer, Server, instance_dir, read_env, run_quorvix,  # noqa: E402
                         write_instance)

ROW_KEYS = ["instance", "name", "host", "service", "start", "end", "fixed", "author", "comment"]
NOT_AFTER = "the downtime must end after it starts"


def last_line(text):
    """The message the program ends with (log records come before it)."""
    lines = text.splitlines()
    return lines[-1] if lines else ""


def seconds(rfc3339):
    return datetime.datetime.fromisoformat(rfc3339.replace("Z", "+00:00")).timestamp()


class DowntimeServer(Server):
    """The shared Icinga 2, asked with curl (independent of the program under test)."""

    def downtimes(self):
        code, reply = self.post("v1/objects/downtimes", {}, override_get=True)
        assert code == 200, reply
        return {r["name"]: r["attrs"] for r in reply["results"]}

    def remove_all_downtimes(self):
        if self.downtimes():
            self.post("v1/actions/remove-downtime", {"type": "Downtime", "filter": "true", "author": "e2e"})


class FakeIcinga(LocalHTTPServer):
    """A plain HTTP server that answers each path with a fixed JSON body and records what it was sent."""

    def __init__(self, replies):
        self.replies = replies
        self.requests = []
        fake = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                fake.requests.append((self.path, json.loads(body or b"null")))
                reply = json.dumps(fake.replies.get(self.path, {"results": []})).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

            do_GET = do_POST

            def log_message(self, *args):
                pass

        super().__init__(Handler)


class Downtimes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.env = read_env(ENV_FILE)
        cls.server = DowntimeServer(cls.env)
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-downtime-")
        source = cls.env["ICINGA_E2E_INSTANCES_DIR"]
        # all: alpha (password), beta (password command), zulu (dead); live: alpha and beta; one: alpha only.
        files = {"e2e-password": "alpha", "e2e-command": "beta", "e2e-dead": "zulu"}
        cls.dirs = {}
        for kind, members in (("all", ("alpha", "beta", "zulu")), ("live", ("alpha", "beta")), ("one", ("alpha",))):
            cls.dirs[kind] = instance_dir(os.path.join(cls.tmp, kind), source,
                                          {name: target for name, target in files.items() if target in members})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.server.remove_all_downtimes()
        self.assertEqual(self.server.downtimes(), {})

    def tearDown(self):
        self.server.remove_all_downtimes()
        self.assertEqual(self.server.downtimes(), {}, "downtimes left on the shared server")

    def quorvix(self, *args, config="one", instance=None, output=None, tz="UTC"):
        config_dir = self.dirs.get(config, config)
        # One host cache per set of instance files, so that no test depends on what another one cached.
        return run_quorvix(config_dir, "downtime", *args, home=self.tmp, instance=instance, output=output,
                           cache_home=os.path.join(self.tmp, "cache-" + os.path.basename(config_dir)), tz=tz)

    def ok(self, *args, **kwargs):
        status, out, err = self.quorvix(*args, **kwargs)
        self.assertEqual(status, 0, f"{args}: {err}")
        return out

    def listed(self, *args, **kwargs):
        rows = json.loads(self.ok("list", *args, output="json", **kwargs))
        for row in rows:
            self.assertEqual(list(row.keys()), ROW_KEYS)
        return rows

    def add(self, host, *args, end="2h", comment="e2e maintenance", **kwargs):
        out = self.ok("add", "--host", host, "--end", end, "--comment", comment, *args, **kwargs)
        return out.splitlines()

    # --- listing ---

    def test_nothing_listed(self):
        self.assertEqual(self.ok("list"), "no downtimes\n")
        self.assertEqual(self.ok("list", output="json"), "[]\n")
        status, out, err = self.quorvix("list", config="all")
        self.assertEqual((status, out), (0, "no downtimes\n"), err)
        self.assertIn("WARN trelm_quorvix::commands: Icinga instance zulu: Icinga API error: ", err)

    def test_listing_filters_and_order(self):
        self.add("web01", "--service", "disk")
        self.add("web01")
        self.add("db01", "--service", "postgres", "--start", "+1h", end="1h")
        self.add("db01", "--service", "postgres")
        rows = self.listed(config="live")
        # The same server behind two instance files: every downtime once per instance, alpha's first.
        self.assertEqual([(r["instance"], r["host"], r["service"]) for r in rows],
                         [(i, h, s) for i in ("alpha", "beta")
                          for h, s in (("db01", "postgres"), ("db01", "postgres"), ("web01", None),
                                       ("web01", "disk"))])
        self.assertLess(rows[0]["start"], rows[1]["start"])
        self.assertEqual({r["name"] for r in rows}, set(self.server.downtimes()))
        for row in rows:
            self.assertEqual((row["fixed"], row["author"], row["comment"]), (True, "quorvix", "e2e maintenance"))
            self.assertTrue(row["name"].startswith(row["host"] + "!"), row)

        def pairs(*args, **kwargs):
            return [(r["host"], r["service"]) for r in self.listed(*args, **kwargs)]

        self.assertEqual(pairs("--host", "web01"), [("web01", None), ("web01", "disk")])
        self.assertEqual(pairs("--host", "w?b*"), [("web01", None), ("web01", "disk")])
        self.assertEqual(pairs("--service", "disk"), [("web01", "disk")])
        self.assertEqual(pairs("--host", "db01", "--service", "post*"), [("db01", "postgres")] * 2)
        self.assertEqual(pairs("--host", "kiosk01"), [])
        # A plain host goes to its one instance only (found through the host cache); a pattern asks all.
        self.assertEqual(len({r["instance"] for r in self.listed("--host", "web01", config="live")}), 1)
        self.assertEqual({r["instance"] for r in self.listed("--host", "web*", config="live")}, {"alpha", "beta"})

        human = self.ok("list")
        self.assertTrue(human.startswith("┌"), human)
        header = human.splitlines()[1]
        for column in ("host", "service", "start", "end", "author", "comment"):
            self.assertIn(column, header)
        self.assertIn("e2e maintenance", human)

    def test_unreachable_instances(self):
        self.add("web01")
        status, out, err = self.quorvix("list", "--output", "json", config="all")
        self.assertEqual(status, 0, err)
        self.assertEqual([r["instance"] for r in json.loads(out)], ["alpha", "beta"])
        self.assertIn("Icinga instance zulu: Icinga API error: ", err)
        status, out, err = self.quorvix("list", config="all", instance="zulu")
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(last_line(err).startswith("Icinga API error: ") and err.endswith("\n"), err)

    # --- scheduling ---

    def test_add_host_downtime_from_now(self):
        before = time.time()
        lines = self.add("web01")
        after = time.time()
        created = self.server.downtimes()
        self.assertEqual(len(created), 1)
        name, attrs = next(iter(created.items()))
        self.assertEqual(lines, [f"alpha: Successfully scheduled downtime '{name}' for object 'web01'."])
        self.assertEqual((attrs["host_name"], attrs["service_name"], attrs["fixed"], attrs["duration"]),
                         ("web01", "", True, 0))
        self.assertEqual((attrs["author"], attrs["comment"]), ("quorvix", "e2e maintenance"))
        self.assertEqual(attrs["end_time"] - attrs["start_time"], 7200)
        self.assertTrue(int(before) <= attrs["start_time"] <= after, (before, attrs["start_time"], after))
        self.assertEqual((attrs["triggered_by"], attrs["parent"]), ("", ""))

    def test_add_json_output_service_and_all_services(self):
        out = self.ok("add", "--host", "web01", "--service", "disk", "--end", "30m", "--comment", "one service",
                      output="json")
        rows = json.loads(out)
        self.assertEqual(len(rows), 1)
        self.assertEqual(list(rows[0].keys()), ["instance", "code", "status"])
        self.assertEqual((rows[0]["instance"], rows[0]["code"]), ("alpha", 200.0))
        self.assertIn("for object 'web01!disk'", rows[0]["status"])
        self.assertIn('"code": 200.0', out)

        self.add("db01", "--all-services", "--child-hosts", comment="whole host")
        db = [a for a in self.server.downtimes().values() if a["host_name"] == "db01"]
        self.assertEqual(sorted(a["service_name"] for a in db), ["", "backup", "postgres", "replication"])
        self.assertEqual({a["comment"] for a in db}, {"whole host"})

    def test_times_count_from_the_start_in_the_local_zone(self):
        now = time.time()
        self.add("web01", "--start", "+1h", end="+30m")
        (attrs,) = self.server.downtimes().values()
        self.assertEqual(attrs["end_time"] - attrs["start_time"], 1800)
        self.assertAlmostEqual(attrs["start_time"] - now, 3600, delta=60)
        self.server.remove_all_downtimes()
        # One day across the end of summer time in Berlin is 25 hours; absolute ends are times of their own.
        self.add("web01", "--start", "2030-10-26 08:00", end="1d", tz="Europe/Berlin")
        self.add("db01", "--start", "2030-10-26T08:00:00Z", end="2030-10-26 12:00", tz="Europe/Berlin")
        by_host = {a["host_name"]: a for a in self.server.downtimes().values()}
        self.assertEqual((by_host["web01"]["start_time"], by_host["web01"]["end_time"]),
                         (seconds("2030-10-26T06:00:00Z"), seconds("2030-10-27T07:00:00Z")))
        self.assertEqual((by_host["db01"]["start_time"], by_host["db01"]["end_time"]),
                         (seconds("2030-10-26T08:00:00Z"), seconds("2030-10-26T10:00:00Z")))
        rows = self.listed("--host", "web01")
        self.assertEqual((rows[0]["start"], rows[0]["end"]), ("2030-10-26T06:00:00Z", "2030-10-27T07:00:00Z"))

    def test_add_refuses_bad_times_before_contacting_anyone(self):
        cases = [
            (("--end", "0s"), '"0s": ' + NOT_AFTER),
            (("--end=-1h",), '"-1h": ' + NOT_AFTER),
            (("--end", "now"), '"now": ' + NOT_AFTER),
            (("--end", " 0s "), '" 0s ": ' + NOT_AFTER),
            # Whole seconds are sent: the end would be the start.
            (("--start", "2030-01-01T00:00:00.2Z", "--end", "500ms"), '"500ms": ' + NOT_AFTER),
            (("--start", "tomorrowish", "--end", "whenever"), '"tomorrowish": expected now, a duration'),
            (("--end", "whenever"), '"whenever": expected now, a duration'),
        ]
        for args, message in cases:
            # The dead instance is selected: any contact would fail differently.
            status, out, err = self.quorvix("add", "--host", "web01", "--comment", "c", *args, config="all",
                                            instance="zulu")
            self.assertEqual((status, out), (1, ""), args)
            self.assertTrue(last_line(err).startswith("invalid time or duration " + message), err)
        # Against the live server too: it would store a downtime that ends when it starts.
        status, out, err = self.quorvix("add", "--host", "web01", "--comment", "c", "--start", "2030-01-01T00:00:00.1Z",
                                        "--end", "2030-01-01T00:00:00.9Z")
        self.assertEqual((status, out, last_line(err)),
                         (1, "", 'invalid time or duration "2030-01-01T00:00:00.9Z": ' + NOT_AFTER))
        self.assertEqual(self.server.downtimes(), {})

    def test_add_for_unknown_objects_fails(self):
        status, out, err = self.quorvix("add", "--host", "nosuchhost", "--end", "1h", "--comment", "c", config="live")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("nosuchhost", err)
        # Icinga schedules nothing for a filter that matches no object: that is a failure, not "nothing to do".
        for args, message in (
                (("--host", "web01", "--service", "nosuch"),
                 "no service matches web01!nosuch on Icinga instance alpha; no downtime scheduled"),
                (("--host", "nosuchhost"), "no host matches nosuchhost on Icinga instance alpha; no downtime scheduled"),
                (("--host", "zz*"), "no host matches zz* on Icinga instance alpha; no downtime scheduled")):
            status, out, err = self.quorvix("add", *args, "--end", "1h", "--comment", "c", instance="alpha")
            self.assertEqual((status, out, last_line(err)), (1, "", message), args)
        self.assertEqual(self.server.downtimes(), {})

    # --- removal ---

    def test_remove_host_only_service_and_all_services(self):
        self.add("web01")
        self.add("web01", "--service", "disk")
        self.add("web01", "--service", "http")
        # The host alone: its own downtime, not those of its services.
        lines = self.ok("remove", "--host", "web01").splitlines()
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("alpha: Successfully removed downtime 'web01!"), lines)
        self.assertEqual(sorted(a["service_name"] for a in self.server.downtimes().values()), ["disk", "http"])
        # Nothing left for the host itself: nothing is sent, nothing to do.
        self.assertEqual(self.ok("remove", "--host", "web01"), "nothing to do\n")
        self.assertEqual(self.ok("remove", "--host", "web01", output="json"), "[]\n")
        # One service.
        self.ok("remove", "--host", "web01", "--service", "disk")
        self.assertEqual([a["service_name"] for a in self.server.downtimes().values()], ["http"])
        # The host with all its services.
        self.add("web01")
        rows = json.loads(self.ok("remove", "--host", "web01", "--all-services", output="json"))
        self.assertEqual([(r["instance"], r["code"]) for r in rows], [("alpha", 200.0)] * 2)
        self.assertEqual(self.server.downtimes(), {})

    def test_remove_by_name_and_by_service_pattern(self):
        self.add("db01", "--service", "postgres")
        self.add("db01", "--service", "backup")
        self.add("db01")
        names = {r["service"]: r["name"] for r in self.listed("--host", "db01")}
        # Both live instances monitor db01; the host cache names one of them.
        instance, _, status = self.ok("remove", "--name", names["backup"], config="live").partition(": ")
        self.assertIn(instance, ("alpha", "beta"))
        self.assertEqual(status, f"Successfully removed downtime '{names['backup']}' and 0 child downtimes.\n")
        self.assertEqual(set(self.server.downtimes()), {names["postgres"], names[None]})
        # A name nobody has is nothing to do.
        self.assertEqual(self.ok("remove", "--name", "db01!nosuch!downtime"), "nothing to do\n")
        # A service pattern on the host's instance.
        self.ok("remove", "--host", "db01", "--service", "p*")
        self.assertEqual(set(self.server.downtimes()), {names[None]})

    def test_remove_errors(self):
        status, out, err = self.quorvix("remove", "--host", "web01", config="all", instance="zulu")
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(last_line(err).startswith("Icinga API error: "), err)
        status, out, err = self.quorvix("remove", "--host", "nosuchhost", config="live")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("nosuchhost", err)

    # --- statuses that report failures (a stand-in server, since Icinga's failures need broken set-ups) ---

    def test_failed_statuses_are_printed_then_reported(self):
        self.add("web01", "--service", "disk")
        code, downtime_reply = self.server.post("v1/objects/downtimes", {}, override_get=True)
        self.assertEqual(code, 200)
        fake = FakeIcinga({
            "/v1/actions/schedule-downtime": {"results": [
                {"code": 200, "status": "Successfully scheduled downtime 'x' for object 'web01'."},
                {"code": 400.0, "status": "first failure"},
                {"code": 299.9, "status": "almost"},
                {"code": 300, "status": "second failure"}]},
            "/v1/objects/downtimes": downtime_reply,
            "/v1/actions/remove-downtime": {"results": [{"code": 500, "status": "could not remove"}]},
        })
        try:
            config = os.path.join(self.tmp, "fake")
            os.makedirs(config, exist_ok=True)
            write_instance(config, "fake", fake.url, "tester", "secret")
            status, out, err = self.quorvix("add", "--host", "web01", "--end", "1h", "--comment", "c",
                                            config=config)
            self.assertEqual(status, 1, err)
            self.assertEqual(out.splitlines(), ["fake: Successfully scheduled downtime 'x' for object 'web01'.",
                                                "fake: first failure", "fake: almost", "fake: second failure"])
            self.assertTrue(err.endswith("Icinga reported failures: first failure; second failure\n"), err)
            path, body = fake.requests[-1]
            self.assertEqual(path, "/v1/actions/schedule-downtime")
            self.assertEqual(list(body.keys()), ["author", "comment", "start_time", "end_time", "fixed", "type",
                                                 "filter", "filter_vars"])
            self.assertEqual((body["author"], body["fixed"], body["type"], body["filter"], body["filter_vars"]),
                             ("tester", True, "Host", "host.name == v0", {"v0": "web01"}))

            status, out, err = self.quorvix("remove", "--host", "web01", "--service", "disk", output="json",
                                            config=config)
            self.assertEqual(status, 1, err)
            self.assertEqual(json.loads(out), [{"instance": "fake", "code": 500.0, "status": "could not remove"}])
            self.assertTrue(err.endswith("Icinga reported failures: could not remove\n"), err)
            self.assertEqual([p for p, _ in fake.requests[-2:]],
                             ["/v1/objects/downtimes", "/v1/actions/remove-downtime"])
            self.assertEqual(fake.requests[-1][1], {
                "author": "tester", "type": "Downtime",
                "filter": "downtime.host_name == v0 && downtime.service_name == v1",
                "filter_vars": {"v0": "web01", "v1": "disk"}})
        finally:
            fake.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
