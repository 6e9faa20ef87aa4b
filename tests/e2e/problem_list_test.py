#!/usr/bin/env python3
"""`quorvix problem list` against the real Icinga 2 of the end-to-end fixture.

Usage: problem_list_test.py   (ICINGA_E2E_ENV names the server's env file, QUORVIX_BINARY the program)
Three instance files: two point at the running server (password, password command), one at a dead port.
"""
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import ENV_FILE, SEVERITY, Server, instance_dir, read_env, run_quorvix  # noqa: E402

# The problems of the sample objects: hard, not acknowledged, on hosts that are up (see icinga2/objects.conf).
HOST_PROBLEMS = {("router01", None): "DOWN"}
SERVICE_PROBLEMS = {
    ("web01", "https-cert"): "WARNING",
    ("web01", "disk"): "CRITICAL",
    ("db01", "postgres"): "CRITICAL",
    ("db01", "backup"): "UNKNOWN",
    ("kiosk01", "display"): "WARNING",
}


class ProblemList(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.env = read_env(ENV_FILE)
        cls.icinga = Server(cls.env)
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-problem-list-")
        source = cls.env["ICINGA_E2E_INSTANCES_DIR"]
        # Names chosen so that the sorted order is: alpha (password), beta (password command), zulu (dead).
        cls.config = instance_dir(os.path.join(cls.tmp, "instances"), source,
                                  {"e2e-password": "alpha", "e2e-command": "beta", "e2e-dead": "zulu"})
        cls.live = instance_dir(os.path.join(cls.tmp, "live"), source, {"e2e-password": "alpha", "e2e-command": "beta"})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_quorvix(self, *args, instance=None, config=None):
        return run_quorvix(config or self.config, "problem", "list", *args, home=self.tmp, instance=instance)

    def listed(self, *args, instance="alpha", config=None):
        status, out, err = self.run_quorvix("--output", "json", *args, instance=instance, config=config)
        self.assertEqual(status, 0, err)
        return json.loads(out)

    def test_human_listing_of_all_instances(self):
        status, out, err = self.run_quorvix()
        self.assertEqual(status, 0, err)
        expected = len(HOST_PROBLEMS) + len(SERVICE_PROBLEMS)
        self.assertTrue(out.startswith("┌"), out)
        self.assertEqual(out.splitlines()[-1], f"{2 * expected} objects on alpha, beta")
        self.assertIn("WARN trelm_quorvix::commands: Icinga instance zulu: Icinga API error: ", err)
        self.assertNotIn("Icinga instance alpha", err)
        # A host without an address (app01) and one with a DNS name (db01) do not break the listing.
        self.assertIn("db01", out)

    def test_json_lists_exactly_the_problems_in_severity_order(self):
        status, out, err = self.run_quorvix("--output", "json")
        self.assertEqual(status, 0, err)
        rows = json.loads(out)
        expected = {**HOST_PROBLEMS, **SERVICE_PROBLEMS}
        for instance in ("alpha", "beta"):
            mine = {(r["host"], r["service"]): r["state"] for r in rows if r["instance"] == instance}
            self.assertEqual(mine, expected)
        keys = [(SEVERITY[r["state"]], r["instance"], r["host"], r["service"] is not None, r["service"] or "")
                for r in rows]
        self.assertEqual(keys, sorted(keys))
        self.assertEqual(list(rows[0].keys()),
                         ["instance", "host", "service", "display_name", "state", "hard", "acknowledged",
                          "in_downtime", "passive", "check_command", "last_state_change", "last_check", "output",
                          "url"])

    def test_fail_if_any(self):
        status, out, err = self.run_quorvix("--fail-if-any", instance="alpha")
        self.assertEqual(status, 2, err)
        self.assertTrue(err.endswith(f"{len(HOST_PROBLEMS) + len(SERVICE_PROBLEMS)} problems found\n"), err)
        self.assertIn("objects on alpha", out)
        status, out, err = self.run_quorvix("--fail-if-any", "--acknowledged", "yes", instance="alpha")
        self.assertEqual((status, out), (0, "nothing found\n"), err)

    def test_filters_change_the_result(self):
        def pairs(rows):
            return {(r["host"], r["service"]) for r in rows}

        self.assertEqual(pairs(self.listed("--host", "web*")), {("web01", "https-cert"), ("web01", "disk")})
        self.assertEqual(pairs(self.listed("--service", "disk")), {("web01", "disk")})
        self.assertEqual(pairs(self.listed("--state", "critical")), {("web01", "disk"), ("db01", "postgres")})
        self.assertEqual(pairs(self.listed("--state", "down")), {("router01", None)})
        self.assertEqual(self.listed("--in-downtime", "yes"), [])
        self.assertEqual(len(self.listed("--acknowledged", "no")), len(HOST_PROBLEMS) + len(SERVICE_PROBLEMS))
        # The critical service of the down host shows only when asked for; the host row comes first.
        with_down = self.listed("--include-down-hosts")
        self.assertIn(("router01", "ping"), pairs(with_down))
        router = [(r["host"], r["service"]) for r in with_down if r["host"] == "router01"]
        self.assertEqual(router, [("router01", None), ("router01", "ping")])
        # Soft states are included with --soft; the passive heartbeat service is OK and never listed.
        self.assertGreaterEqual(len(self.listed("--soft")), len(HOST_PROBLEMS) + len(SERVICE_PROBLEMS))

    def service_attrs(self, host, service, *attrs):
        code, reply = self.icinga.post("v1/objects/services", {
            "filter": f'host.name == "{host}" && service.name == "{service}"', "attrs": list(attrs)},
            override_get=True)
        self.assertEqual(code, 200, reply)
        return reply["results"][0]["attrs"]

    def action(self, name, body):
        code, reply = self.icinga.post("v1/actions/" + name, body)
        self.assertEqual(code, 200, reply)

    def make_soft_critical(self, host, service):
        """Gives an OK service a soft CRITICAL state (attempt 1 of 3); undone at the test's end by a forced check
        of its own, after which it is OK and hard as the harness left it."""
        target = f'host.name == "{host}" && service.name == "{service}"'
        self.addCleanup(self.restore_by_check, host, service)
        code, reply = self.icinga.post(f"v1/objects/services/{host}!{service}", {"attrs": {"max_check_attempts": 3}})
        self.assertEqual(code, 200, reply)
        self.action("process-check-result", {"type": "Service", "filter": target, "exit_status": 2,
                                             "plugin_output": "SOFT CRITICAL - retrying"})
        attrs = self.service_attrs(host, service, "state", "state_type")
        self.assertEqual((attrs["state"], attrs["state_type"]), (2, 0), "the service is not soft CRITICAL")

    def restore_by_check(self, host, service):
        target = f'host.name == "{host}" && service.name == "{service}"'
        self.icinga.post(f"v1/objects/services/{host}!{service}", {"attrs": {"max_check_attempts": 1}})
        last = self.service_attrs(host, service, "last_check")["last_check"]
        self.action("reschedule-check", {"type": "Service", "filter": target, "force": True})
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            attrs = self.service_attrs(host, service, "last_check", "state", "state_type")
            if attrs["last_check"] != last and (attrs["state"], attrs["state_type"]) == (0, 1):
                return
            time.sleep(0.2)
        self.fail(f"{host}!{service} did not return to a hard OK state")

    def schedule_downtime(self, host, service):
        """A fixed downtime in force now on one service, removed at the test's end."""
        author = "problem-list-test"
        self.addCleanup(self.action, "remove-downtime", {"type": "Downtime", "filter": f'downtime.author == "{author}"'})
        now = time.time()
        self.action("schedule-downtime", {
            "type": "Service", "filter": f'host.name == "{host}" && service.name == "{service}"', "author": author,
            "comment": "in downtime for the listing", "start_time": now - 60, "end_time": now + 3600, "fixed": True})
        self.assertEqual(self.service_attrs(host, service, "downtime_depth")["downtime_depth"], 1)

    def test_soft_and_downtimed_problems_follow_their_options(self):
        self.make_soft_critical("db01", "replication")
        self.schedule_downtime("db01", "backup")

        def rows(*args):
            return {(r["host"], r["service"]): (r["state"], r["hard"], r["in_downtime"]) for r in self.listed(*args)}

        hard_problems = {k: (v, True, k == ("db01", "backup")) for k, v in {**HOST_PROBLEMS, **SERVICE_PROBLEMS}.items()}
        # The soft problem shows only with --soft, the downtimed one by default and alone with --in-downtime yes.
        self.assertEqual(rows(), hard_problems)
        self.assertEqual(rows("--soft"), {**hard_problems, ("db01", "replication"): ("CRITICAL", False, False)})
        self.assertEqual(rows("--in-downtime", "yes"), {("db01", "backup"): ("UNKNOWN", True, True)})
        self.assertEqual(rows("--in-downtime", "no"),
                         {k: v for k, v in hard_problems.items() if k != ("db01", "backup")})
        self.assertEqual(rows("--soft", "--in-downtime", "no", "--host", "db01"),
                         {("db01", "postgres"): ("CRITICAL", True, False),
                          ("db01", "replication"): ("CRITICAL", False, False)})

    def test_plain_host_uses_its_instance(self):
        # Found through the host cache, rebuilt from both live instances (a dead one would fail the lookup).
        rows = self.listed("--host", "router01", instance=None, config=self.live)
        self.assertEqual({(r["host"], r["service"]) for r in rows}, {("router01", None)})
        self.assertEqual(len({r["instance"] for r in rows}), 1)

    def test_only_dead_instances_fail(self):
        status, out, err = self.run_quorvix(instance="zulu")
        self.assertEqual(status, 1)
        self.assertEqual(out, "")
        self.assertTrue(err.endswith("\n") and "Icinga API error: " in err, err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
