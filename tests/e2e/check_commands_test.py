#!/usr/bin/env python3
"""`quorvix check submit-result` and the refusals of `quorvix check reschedule` against the shared Icinga 2.

Usage: check_commands_test.py   (ICINGA_E2E_ENV names the server's env file, QUORVIX_BINARY the program)
Every sample object runs the dummy check command, which counts as a passive check: the reschedules here are all
refused or skipped. The active reschedules run on a server of their own (check_reschedule_test.py).
The only state changed is the result of the passive app01!heartbeat; it is submitted back as it was.
"""
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import ENV_FILE, Server, instance_dir, read_env, run_quorvix  # noqa: E402

PASSIVE_TAIL = ("is a passive check; rescheduling it would replace its submitted result with the freshness "
                "fallback, so it is not done")


def service(server, full_name):
    code, reply = server.post("v1/objects/services", {"filter": "service.__name == n", "filter_vars": {"n": full_name},
                                                      "attrs": ["state", "last_check_result"]}, override_get=True)
    assert code == 200 and len(reply["results"]) == 1, reply
    return reply["results"][0]["attrs"]


def perfdata_text(item):
    """A performance data item of a check result as the plugin text Icinga parses it from."""
    if isinstance(item, str):
        return item
    fields = ["" if item.get(k) is None else "%g" % item[k] for k in ("warn", "crit", "min", "max")]
    text = "%s=%g%s;%s" % (item["label"], item["value"], item.get("unit") or "", ";".join(fields))
    return text.rstrip(";")


def resubmit(server, full_name, attrs):
    """Submits the earlier check result of a passive service again: exit status, output, performance data."""
    host, _, name = full_name.partition("!")
    result = attrs["last_check_result"]
    body = {"type": "Service", "filter": "host.name == h && service.name == s", "filter_vars": {"h": host, "s": name},
            "exit_status": result["exit_status"], "plugin_output": result["output"],
            "performance_data": [perfdata_text(p) for p in result.get("performance_data") or []]}
    code, reply = server.post("v1/actions/process-check-result", body)
    assert code == 200, reply
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        now = service(server, full_name)
        if now["state"] == attrs["state"] and now["last_check_result"]["output"] == result["output"]:
            return
        time.sleep(0.1)
    raise AssertionError(f"{full_name} did not return to its earlier result")


class CheckCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.env = read_env(ENV_FILE)
        cls.server = Server(cls.env)
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-check-")
        source = cls.env["ICINGA_E2E_INSTANCES_DIR"]
        # Sorted: alpha (password), beta (dead), gamma (password command); "live" leaves the dead one out.
        cls.config = instance_dir(os.path.join(cls.tmp, "instances"), source,
                                  {"e2e-password": "alpha", "e2e-dead": "beta", "e2e-command": "gamma"})
        cls.live = instance_dir(os.path.join(cls.tmp, "live"), source,
                                {"e2e-password": "alpha", "e2e-command": "gamma"})
        cls.heartbeat = service(cls.server, "app01!heartbeat")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_quorvix(self, *args, instance="alpha", config=None, output=None):
        return run_quorvix(config or self.config, "check", *args, home=self.tmp, instance=instance, output=output)

    def assert_error(self, err, message):
        """The error's message is the last line of standard error, after its console log record."""
        self.assertTrue(err.endswith("\n" + message + "\n"), err)
        self.assertIn("ERROR", err)

    def test_submit_result_to_a_passive_service_and_back(self):
        output = "HEARTBEAT CRITICAL - no beat for 10 min\nlast beat from 192.0.2.1\n\tsecond detail line"
        try:
            status, out, err = self.run_quorvix("submit-result", "--host", "app01", "--service", "heartbeat",
                                                "--exit-status", "2", "--plugin-output", output)
            self.assertEqual(status, 0, err)
            self.assertEqual(out, "alpha: Successfully processed check result for object 'app01!heartbeat'.\n")
            now = service(self.server, "app01!heartbeat")
            self.assertEqual(now["state"], 2)
            # The output reaches Icinga unchanged, line breaks and tab included.
            self.assertEqual(now["last_check_result"]["output"], output)
            self.assertFalse(now["last_check_result"]["active"])

            status, out, err = self.run_quorvix("submit-result", "--host", "app01", "--service", "heartbeat",
                                                "--exit-status", "1", "--plugin-output", "HEARTBEAT WARNING",
                                                output="json", instance="gamma")
            self.assertEqual(status, 0, err)
            self.assertEqual(json.loads(out), [{"instance": "gamma", "code": 200.0, "status":
                                                "Successfully processed check result for object 'app01!heartbeat'."}])
            self.assertEqual(service(self.server, "app01!heartbeat")["state"], 1)
        finally:
            resubmit(self.server, "app01!heartbeat", self.heartbeat)

    def test_submit_result_the_server_refuses(self):
        # An exit status a host cannot have: the status line is printed, then the verdict fails the command.
        status, out, err = self.run_quorvix("submit-result", "--host", "app01", "--exit-status", "7",
                                            "--plugin-output", "nonsense")
        self.assertEqual(status, 1, err)
        self.assertEqual(out, "alpha: Invalid 'exit_status' for Host app01.\n")
        self.assert_error(err, "Icinga reported failures: Invalid 'exit_status' for Host app01.")
        status, out, err = self.run_quorvix("submit-result", "--host", "app01", "--exit-status", "7",
                                            "--plugin-output", "nonsense", "--quiet-fail", output="json")
        self.assertEqual(status, 0, err)
        self.assertEqual(json.loads(out), [{"instance": "alpha", "code": 400.0,
                                            "status": "Invalid 'exit_status' for Host app01."}])
        self.assert_error(err, "Icinga reported failures: Invalid 'exit_status' for Host app01.")

    def test_submit_result_for_an_object_the_server_does_not_have(self):
        # Icinga answers with no status at all; the result went nowhere, so the command fails.
        status, out, err = self.run_quorvix("submit-result", "--host", "app01", "--service", "nosuch",
                                            "--exit-status", "0", "--plugin-output", "OK")
        self.assertEqual((status, out), (1, ""), err)
        self.assert_error(err, "no service app01!nosuch on alpha")
        status, out, err = self.run_quorvix("submit-result", "--host", "nohost01", "--exit-status", "0",
                                            "--plugin-output", "OK")
        self.assertEqual((status, out), (1, ""), err)
        self.assert_error(err, "no host nohost01 on alpha")

    def test_reschedule_refuses_a_passive_host_check_or_named_service(self):
        for args, name in ((("--host", "web01"), "web01"),
                           (("--host", "app01", "--service", "heartbeat"), "app01!heartbeat"),
                           # --non-ok plays no part in the host check.
                           (("--host", "web01", "--non-ok"), "web01"),
                           # A host pattern with one service name still names one service per host.
                           (("--host", "web0*", "--service", "http"), "web01!http")):
            status, out, err = self.run_quorvix("reschedule", *args)
            self.assertEqual((status, out), (1, ""), err)
            self.assert_error(err, f"{name} {PASSIVE_TAIL}")
        status, out, err = self.run_quorvix("reschedule", "--host", "app01", "--service", "heartbeat",
                                            "--quiet-fail")
        self.assertEqual((status, out), (0, ""), err)
        self.assert_error(err, f"app01!heartbeat {PASSIVE_TAIL}")
        # Nothing was rescheduled: the passive result is still the one submitted.
        self.assertEqual(service(self.server, "app01!heartbeat")["last_check_result"]["output"],
                         self.heartbeat["last_check_result"]["output"])

    def test_reschedule_skips_passive_services(self):
        status, out, err = self.run_quorvix("reschedule", "--host", "web01", "--all-services")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 2, out)
        prefix = "skipped 3 passive checks: "
        self.assertTrue(lines[0].startswith(prefix), out)
        names = lines[0][len(prefix):].split(", ")
        self.assertEqual(sorted(names), ["web01!disk", "web01!http", "web01!https-cert"])
        self.assertEqual(lines[1], "nothing to do")
        # One warning per skipped name, in the order of the line.
        warned = [line.split("skipped passive check ", 1)[1] for line in err.splitlines()
                  if "WARN" in line and "skipped passive check " in line]
        self.assertEqual(warned, names)

        # A service pattern over several instances; JSON prints only the (empty) rows, the warnings stay.
        status, out, err = self.run_quorvix("reschedule", "--host", "app01", "--service", "*", instance=None,
                                            config=self.live, output="json")
        self.assertEqual(status, 0, err)
        self.assertEqual(json.loads(out), [])
        self.assertEqual(sum("skipped passive check app01!" in line for line in err.splitlines()), 2, err)

    def test_reschedule_without_matching_services(self):
        for args in (("--all-hosts", "--service", "nosuch"),
                     ("--host", "db01", "--service", "replication", "--non-ok"),
                     ("--host", "web0?", "--service", "htt?", "--non-ok")):
            status, out, err = self.run_quorvix("reschedule", *args, instance=None, config=self.live)
            self.assertEqual((status, out), (1, ""), err)
            self.assert_error(err, "no matching services")
        # --non-ok finds the non-OK ones (which are then skipped as passive).
        status, out, err = self.run_quorvix("reschedule", "--host", "web01", "--service", "*", "--non-ok")
        self.assertEqual(status, 0, err)
        self.assertEqual(sorted(out.splitlines()[0].split(": ", 1)[1].split(", ")), ["web01!disk", "web01!https-cert"])

    def test_reschedule_stops_at_a_failing_instance(self):
        # beta (dead) comes second: its query error ends the command, nothing is printed.
        status, out, err = self.run_quorvix("reschedule", "--all-hosts", "--service", "http", instance=None)
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.splitlines()[-1].startswith("Icinga API error: "), err)
        status, out, err = self.run_quorvix("reschedule", "--all-hosts", "--service", "http", "--quiet-fail",
                                            instance=None)
        self.assertEqual((status, out), (0, ""), err)
        self.assertTrue(err.splitlines()[-1].startswith("Icinga API error: "), err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
