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
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import ENV_FILE, SEVERITY, instance_dir, read_env, run_quorvix  # noqa: E402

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
