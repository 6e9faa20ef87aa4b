#!/usr/bin/env python3
"""Proves the end-to-end server with curl: known objects and states, both logins, actions, the event stream.

Usage: harness_test.py <server dir>/env   (or ICINGA_E2E_ENV in the environment)
Only the Python standard library and the curl program are used.
"""
import json
import os
import selectors
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import ENV_FILE, Server, read_env  # noqa: E402

HOSTS = {
    # name: (state, address)
    "web01": (0, "192.0.2.10"),
    "db01": (0, "db.example.test"),
    "app01": (0, ""),
    "router01": (1, "198.51.100.1"),
    "kiosk01": (0, "192.0.2.77"),
}

SERVICES = {
    "web01!http": 0,
    "web01!https-cert": 1,
    "web01!disk": 2,
    "db01!postgres": 2,
    "db01!backup": 3,
    "db01!replication": 0,
    "app01!load": 0,
    "app01!heartbeat": 0,
    "router01!ping": 2,
    "kiosk01!display": 1,
}


class HarnessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(read_env(ENV_FILE))

    def test_hosts_have_known_states_and_addresses(self):
        code, reply = self.server.json("v1/objects/hosts?attrs=state&attrs=state_type&attrs=address")
        self.assertEqual(code, 200)
        got = {r["name"]: r for r in reply["results"] if not r["name"].startswith("bulk-")}
        self.assertEqual(set(got), set(HOSTS))
        for name, (state, address) in HOSTS.items():
            with self.subTest(host=name):
                attrs = got[name]["attrs"]
                self.assertEqual(attrs["state"], state)
                self.assertEqual(attrs["state_type"], 1)
                self.assertEqual(attrs["address"], address)
                self.assertEqual(got[name]["joins"], {})
                self.assertEqual(got[name]["meta"], {})

    def test_non_ascii_and_quotes_arrive_escaped(self):
        code, body = self.server.curl("v1/objects/hosts/kiosk01?attrs=display_name&attrs=vars")
        self.assertEqual(code, 200)
        self.assertIn(rb'"Kiosk Z\u00fcrich \"Hauptbahnhof\" \ud83d\ude89"', body)
        attrs = json.loads(body)["results"][0]["attrs"]
        self.assertEqual(attrs["display_name"], 'Kiosk Zürich "Hauptbahnhof" 🚉')
        self.assertEqual(attrs["vars"]["location"], 'Zürich, Bahnhofstraße 1 "Nord"')

    def test_services_have_known_states(self):
        code, reply = self.server.json("v1/objects/services?attrs=state&attrs=state_type&attrs=last_check_result"
                                       "&attrs=enable_active_checks")
        self.assertEqual(code, 200)
        got = {r["name"]: r["attrs"] for r in reply["results"] if not r["name"].startswith("bulk-")}
        self.assertEqual(set(got), set(SERVICES))
        for name, state in SERVICES.items():
            with self.subTest(service=name):
                self.assertEqual(got[name]["state"], state)
                self.assertEqual(got[name]["state_type"], 1)
                self.assertIsNotNone(got[name]["last_check_result"])
        heartbeat = got["app01!heartbeat"]
        self.assertFalse(heartbeat["enable_active_checks"])
        self.assertFalse(heartbeat["last_check_result"]["active"])
        self.assertEqual(heartbeat["last_check_result"]["output"], "HEARTBEAT OK - last beat 2 s ago")
        # A DOWN host's check result has state 2 while the host's state is 1.
        code, reply = self.server.json("v1/objects/hosts/router01?attrs=state&attrs=last_check_result")
        self.assertEqual(reply["results"][0]["attrs"]["last_check_result"]["state"], 2)

    def test_problem_filter_selects_the_problem_services(self):
        code, reply = self.server.post("v1/objects/services", {
            "filter": "service.state != 0 && service.state_type == 1 && host.state == 0",
            "attrs": ["state"]}, override_get=True)
        self.assertEqual(code, 200)
        names = {r["name"] for r in reply["results"] if not r["name"].startswith("bulk-")}
        self.assertEqual(names, {"web01!https-cert", "web01!disk", "db01!postgres", "db01!backup",
                                 "kiosk01!display"})

    def test_logins(self):
        cases = [("password", 200), ("cert", 200), ("none", 401)]
        for auth, expected in cases:
            with self.subTest(auth=auth):
                code, _ = self.server.curl("v1/objects/hosts?attrs=name", auth=auth)
                self.assertEqual(code, expected)
        code, _ = self.server.curl("v1/objects/hosts", "-u", "quorvix:wrong", auth="none")
        self.assertEqual(code, 401)

    def test_dead_port_refuses_connections(self):
        env = self.server.env
        result = subprocess.run(["curl", "--silent", "--max-time", "5", "--cacert", env["ICINGA_E2E_CA"],
                                 env["ICINGA_E2E_DEAD_URL"]], capture_output=True)
        self.assertEqual(result.returncode, 7)  # could not connect

    def test_instance_files_point_at_the_server(self):
        env = self.server.env
        names = sorted(os.listdir(env["ICINGA_E2E_INSTANCES_DIR"]))
        self.assertEqual(names, ["e2e-cert.toml", "e2e-command.toml", "e2e-dead.toml", "e2e-password.toml"])
        with open(os.path.join(env["ICINGA_E2E_INSTANCES_DIR"], "e2e-password.toml"), encoding="utf-8") as f:
            self.assertIn(f'url = "{env["ICINGA_E2E_URL"]}"', f.read())

    def test_reschedule_and_nomatch(self):
        code, reply = self.server.post("v1/actions/reschedule-check", {
            "type": "Service", "filter": 'host.name == "web01" && service.name == "http"', "force": True})
        self.assertEqual(code, 200)
        self.assertEqual(reply["results"], [
            {"code": 200, "status": "Successfully rescheduled check for object 'web01!http'."}])
        code, reply = self.server.post("v1/actions/reschedule-check", {
            "type": "Service", "filter": 'host.name == "no-such-host"'})
        self.assertEqual((code, reply), (500, {"results": []}))

    def test_event_stream_yields_a_check_result(self):
        env = self.server.env
        queue = f"e2e-harness-{os.getpid()}"
        cmd = ["curl", "--silent", "--show-error", "--no-buffer", "--max-time", "60", "-K", env["ICINGA_E2E_CURLRC"],
               "-X", "POST", "-H", "Content-Type: application/json",
               "--data-binary", json.dumps({"queue": queue, "types": ["CheckResult"],
                                            "filter": 'event.host == "db01"'}),
               self.server.url + "v1/events"]
        stream = subprocess.Popen(cmd, stdout=subprocess.PIPE)
        try:
            line = self.first_line_while_rescheduling(stream)
        finally:
            stream.terminate()
            stream.wait(timeout=10)
        event = json.loads(line)
        self.assertEqual(event["type"], "CheckResult")
        self.assertEqual(event["host"], "db01")
        self.assertIn(event["service"], {"postgres", "backup", "replication"})
        self.assertEqual(event["check_result"]["type"], "CheckResult")

    def first_line_while_rescheduling(self, stream, timeout=30.0):
        """The first event line; until it comes, db01's services are rescheduled once a second (the stream
        may not be subscribed yet when the first check runs)."""
        selector = selectors.DefaultSelector()
        selector.register(stream.stdout, selectors.EVENT_READ)
        deadline = time.monotonic() + timeout
        buffered = b""
        next_reschedule = 0.0
        while time.monotonic() < deadline:
            if time.monotonic() >= next_reschedule:
                code, _ = self.server.post("v1/actions/reschedule-check", {
                    "type": "Service", "filter": 'host.name == "db01"', "force": True})
                self.assertEqual(code, 200)
                next_reschedule = time.monotonic() + 1.0
            if selector.select(timeout=0.2):
                chunk = os.read(stream.stdout.fileno(), 65536)
                if not chunk:
                    self.fail(f"the event stream ended without a line (curl status {stream.wait()})")
                buffered += chunk
                if b"\n" in buffered:
                    return buffered.split(b"\n", 1)[0]
        self.fail(f"no event line within {timeout} s")


if __name__ == "__main__":
    if len(sys.argv) > 1:
        ENV_FILE = sys.argv.pop(1)
    if not ENV_FILE:
        sys.exit("usage: harness_test.py <server dir>/env")
    unittest.main(verbosity=2)
