#!/usr/bin/env python3
"""`quorvix check reschedule` of active checks, against an Icinga 2 of its own.

Usage: check_reschedule_test.py   (ICINGA_E2E_ENV names the shared server's env file, QUORVIX_BINARY the program)
The shared server's objects all run the dummy check command, which counts as passive. This test starts a second
server (tests/e2e/icinga2-harness start, stopped on every exit path) with extra objects on the built-in active
check command "sleep" (sleeping no time at all), and proves that the checks really ran again: their last check
moves, the passive ones' does not.
"""
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import Server, instance_dir, run_quorvix, start_server, stop_server  # noqa: E402

EXTRA_CONF = """
template Host "probe-host" {
  check_command = "sleep"
  vars.sleep_time = 0
  max_check_attempts = 1
  check_interval = 1h
  retry_interval = 1h
}
template Service "probe-service" {
  check_command = "sleep"
  vars.sleep_time = 0
  max_check_attempts = 1
  check_interval = 1h
  retry_interval = 1h
}
object Host "probe01" { import "probe-host" }
object Host "probe02" { import "probe-host" }
object Service "self-a" { import "probe-service"; host_name = "probe01" }
object Service "self-b" { import "probe-service"; host_name = "probe01" }
object Service "self-c" { import "probe-service"; host_name = "probe01" }
// Passive with a freshness fallback: the "passive" command runs only when no result came within the interval.
// (Active checks stay enabled so that the harness's first forced check gives it a result to wait for.)
object Service "beat" {
  import "probe-service"
  host_name = "probe01"
  check_command = "passive"
}
object Service "self-a" { import "probe-service"; host_name = "probe02" }
// A passive host, like beat: the "passive" command is only its freshness fallback.
object Host "probe03" { import "probe-host"; check_command = "passive" }
"""

PROBE01_ACTIVE = ["probe01!self-a", "probe01!self-b", "probe01!self-c"]


class ActiveReschedule(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-reschedule-")
        cls.server = os.path.join(cls.tmp, "server")
        extra = os.path.join(cls.tmp, "extra.conf")
        with open(extra, "w", encoding="utf-8") as f:
            f.write(EXTRA_CONF)
        try:
            cls.env = start_server(cls.server, "--extra-conf", extra, timeout=240,
                                   failure="the test server did not start:\n")
        except RuntimeError:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise
        cls.icinga = Server(cls.env)
        source = cls.env["ICINGA_E2E_INSTANCES_DIR"]
        # alpha (password) and gamma (client certificate) reach the server; beta is the dead port.
        cls.live = instance_dir(os.path.join(cls.tmp, "live"), source, {"e2e-password": "alpha", "e2e-cert": "gamma"})
        cls.with_dead = instance_dir(os.path.join(cls.tmp, "with-dead"), source,
                                     {"e2e-password": "alpha", "e2e-dead": "beta", "e2e-cert": "gamma"})

    @classmethod
    def tearDownClass(cls):
        stop_server(cls.server)
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_quorvix(self, *args, instance="alpha", config=None, output=None):
        return run_quorvix(config or self.live, "check", "reschedule", *args, home=self.tmp, instance=instance,
                           output=output)

    def last_checks(self, kind):
        """Full name -> the end of the object's last check, for every host or service of the server."""
        _, reply = self.icinga.post(f"v1/objects/{kind}s", {"attrs": ["__name", "last_check"]}, override_get=True)
        return {r["attrs"]["__name"]: r["attrs"]["last_check"] for r in reply["results"]}

    def assert_rechecked(self, kind, before, names):
        """Waits (bounded) until exactly `names` were checked again since `before`."""
        deadline = time.monotonic() + 30
        while True:
            now = self.last_checks(kind)
            moved = {n for n in now if now[n] != before.get(n)}
            if moved >= set(names) or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        self.assertEqual(moved, set(names))

    def unchanged_after_a_marker(self, kind, before, marker):
        """Asserts that no check but the marker's ran since `before`. The marker's check is asked for through the
        API now and waited for (bounded): the checker runs the checks in the order they fell due, so a check the
        program had asked for would have run before it."""
        host, _, service = marker.partition("!")
        target = f'host.name == "{host}"' + (f' && service.name == "{service}"' if service else "")
        code, _ = self.icinga.post("v1/actions/reschedule-check",
                                   {"type": kind.capitalize(), "filter": target, "force": True})
        self.assertEqual(code, 200)
        self.assert_rechecked(kind, before, [marker])

    def submit_host_result(self, host, output):
        code, _ = self.icinga.post("v1/actions/process-check-result", {
            "type": "Host", "filter": f'host.name == "{host}"', "exit_status": 0, "plugin_output": output})
        self.assertEqual(code, 200)

    def host_output(self, host):
        _, reply = self.icinga.post("v1/objects/hosts", {"filter": f'host.name == "{host}"',
                                                         "attrs": ["last_check_result"]}, override_get=True)
        return reply["results"][0]["attrs"]["last_check_result"]["output"]

    def status_lines(self, out):
        return [line for line in out.splitlines() if line]

    def test_host_check(self):
        before = self.last_checks("host")
        status, out, err = self.run_quorvix("--host", "probe01")
        self.assertEqual(status, 0, err)
        self.assertEqual(out, "alpha: Successfully rescheduled check for object 'probe01'.\n")
        self.assert_rechecked("host", before, ["probe01"])
        # A host the instance does not have.
        status, out, err = self.run_quorvix("--host", "nohost01")
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.endswith("\nno host nohost01 on alpha\n"), err)

    def test_a_host_pattern_reschedules_the_active_hosts_and_skips_the_passive_one(self):
        # On both instances (one server behind them): probe01 and probe02 are checked again, the passive probe03
        # keeps the result submitted to it, whatever the order of the hosts in the reply.
        self.submit_host_result("probe03", "PROBE03 OK - submitted")
        before = self.last_checks("host")
        status, out, err = self.run_quorvix("--host", "probe0?", instance=None)
        self.assertEqual(status, 0, err)
        lines = self.status_lines(out)
        self.assertEqual(lines[0], "skipped 2 passive checks: probe03, probe03")
        self.assertEqual(sorted(lines[1:]), [f"{i}: Successfully rescheduled check for object '{n}'."
                                             for i in ("alpha", "gamma") for n in ("probe01", "probe02")])
        self.assertEqual([line.split(":")[0] for line in lines[1:]], ["alpha", "alpha", "gamma", "gamma"])
        warned = [line for line in err.splitlines() if "skipped passive check" in line]
        self.assertEqual(len(warned), 2, err)
        self.assertTrue(all("WARN trelm_quorvix::commands: skipped passive check probe03" in w for w in warned), err)
        self.assert_rechecked("host", before, ["probe01", "probe02"])
        self.assertEqual(self.host_output("probe03"), "PROBE03 OK - submitted")

        # Only the passive host matches: nothing is sent.
        before = self.last_checks("host")
        status, out, err = self.run_quorvix("--host", "*03")
        self.assertEqual((status, out), (0, "skipped 1 passive checks: probe03\nnothing to do\n"), err)
        status, out, err = self.run_quorvix("--host", "*03", output="json")
        self.assertEqual((status, json.loads(out)), (0, []), err)
        # No host matches at all.
        status, out, err = self.run_quorvix("--host", "nohost*")
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.endswith("\nno matching hosts\n"), err)
        self.unchanged_after_a_marker("host", before, "probe02")
        self.assertEqual(self.host_output("probe03"), "PROBE03 OK - submitted")

    def test_all_services_of_a_host_skip_the_passive_one(self):
        before = self.last_checks("service")
        status, out, err = self.run_quorvix("--host", "probe01", "--all-services")
        self.assertEqual(status, 0, err)
        lines = self.status_lines(out)
        self.assertEqual(lines[0], "skipped 1 passive checks: probe01!beat")
        self.assertEqual(sorted(lines[1:]), [f"alpha: Successfully rescheduled check for object '{n}'."
                                             for n in PROBE01_ACTIVE])
        warned = [line for line in err.splitlines() if "skipped passive check" in line]
        self.assertEqual(len(warned), 1, err)
        self.assertIn("WARN trelm_quorvix::commands: skipped passive check probe01!beat", warned[0])
        self.assert_rechecked("service", before, PROBE01_ACTIVE)

    def test_one_named_service_and_a_pattern(self):
        before = self.last_checks("service")
        status, out, err = self.run_quorvix("--host", "probe01", "--service", "self-b", output="json")
        self.assertEqual(status, 0, err)
        self.assertEqual(json.loads(out), [{"instance": "alpha", "code": 200.0,
                                            "status": "Successfully rescheduled check for object 'probe01!self-b'."}])
        self.assert_rechecked("service", before, ["probe01!self-b"])

        before = self.last_checks("service")
        status, out, err = self.run_quorvix("--host", "probe0?", "--service", "self-?", output="json")
        self.assertEqual(status, 0, err)
        rows = json.loads(out)
        names = sorted(r["status"].split("'")[1] for r in rows)
        self.assertEqual(names, ["probe01!self-a", "probe01!self-b", "probe01!self-c", "probe02!self-a"])
        self.assertTrue(all(r["code"] == 200.0 and r["instance"] == "alpha" for r in rows), rows)
        self.assert_rechecked("service", before, names)

    def test_named_passive_service_is_refused(self):
        before = self.last_checks("service")
        status, out, err = self.run_quorvix("--host", "probe01", "--service", "beat")
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.endswith("\nprobe01!beat is a passive check; rescheduling it would replace its submitted "
                                     "result with the freshness fallback, so it is not done\n"), err)
        self.unchanged_after_a_marker("service", before, "probe01!self-a")

    def test_all_hosts_visits_every_instance_in_order(self):
        before = self.last_checks("service")
        status, out, err = self.run_quorvix("--all-hosts", "--service", "self-a", instance=None)
        self.assertEqual(status, 0, err)
        lines = self.status_lines(out)
        self.assertEqual([line.split(":")[0] for line in lines], ["alpha", "alpha", "gamma", "gamma"])
        for instance in ("alpha", "gamma"):
            self.assertEqual(sorted(line for line in lines if line.startswith(instance + ":")),
                             [f"{instance}: Successfully rescheduled check for object '{n}'."
                              for n in ("probe01!self-a", "probe02!self-a")])
        self.assert_rechecked("service", before, ["probe01!self-a", "probe02!self-a"])

    def test_a_failing_instance_ends_the_command_after_the_earlier_ones_acted(self):
        before = self.last_checks("service")
        status, out, err = self.run_quorvix("--all-hosts", "--service", "self-c", instance=None,
                                            config=self.with_dead)
        self.assertEqual((status, out), (1, ""), err)
        self.assertTrue(err.splitlines()[-1].startswith("Icinga API error: "), err)
        # alpha came before the dead beta: its reschedule stays done.
        self.assert_rechecked("service", before, ["probe01!self-c"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
