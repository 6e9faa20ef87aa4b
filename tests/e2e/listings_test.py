#!/usr/bin/env python3
"""`quorvix service list|show`, `host list|show` and the `instance` commands against a real Icinga 2.

Usage: listings_test.py [SharedServer | GroupServer]
  SharedServer: the shared end-to-end server (ICINGA_E2E_ENV names its env file); three instance files, two on
                the running server (password, password command) and one on a dead port.
  GroupServer:  a private server of its own with the host and service groups of icinga2/groups.conf.
QUORVIX_BINARY names the program under test.
"""
import json
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (ENV_FILE, HERE, SEVERITY, instance_dir, read_env, run_quorvix,  # noqa: E402
                         start_server, stop_server)

# Every sample object and its state (icinga2/objects.conf).
HOSTS = {"web01": "UP", "db01": "UP", "app01": "UP", "router01": "DOWN", "kiosk01": "UP"}
SERVICES = {
    ("web01", "http"): "OK",
    ("web01", "https-cert"): "WARNING",
    ("web01", "disk"): "CRITICAL",
    ("db01", "postgres"): "CRITICAL",
    ("db01", "backup"): "UNKNOWN",
    ("db01", "replication"): "OK",
    ("app01", "load"): "OK",
    ("app01", "heartbeat"): "OK",
    ("router01", "ping"): "CRITICAL",
    ("kiosk01", "display"): "WARNING",
}
ROW_KEYS = ["instance", "host", "service", "display_name", "state", "hard", "acknowledged", "in_downtime", "passive",
            "check_command", "last_state_change", "last_check", "output", "url"]
DETAIL_KEYS = ROW_KEYS + ["full_output", "performance_data", "check_attempt", "max_check_attempts",
                          "check_interval_seconds", "next_check", "last_hard_state_change", "acknowledgement_expiry",
                          "downtime_depth", "enable_notifications", "flapping", "command_endpoint", "notes", "vars"]


def sort_key(row):
    return (SEVERITY.get(row["state"], 5), row["instance"], row["host"], row["service"] is not None,
            row["service"] or "")


class QuorvixCase(unittest.TestCase):
    """Instance directories made from a server's instance files, and the program run against them."""

    @classmethod
    def make_dirs(cls, env):
        cls.env = env
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-listings-")
        source = env["ICINGA_E2E_INSTANCES_DIR"]
        # Sorted order: alpha (password), beta (password command), zulu (dead port).
        cls.config = instance_dir(os.path.join(cls.tmp, "all"), source,
                                  {"e2e-password": "alpha", "e2e-command": "beta", "e2e-dead": "zulu"})
        cls.live = instance_dir(os.path.join(cls.tmp, "live"), source, {"e2e-password": "alpha", "e2e-command": "beta"})

    @classmethod
    def remove_dirs(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def cache_file(self, home):
        return os.path.join(home, "cache", "trelm-quorvix", "masters.json")

    def run_quorvix(self, *args, config=None, home=None):
        return run_quorvix(config or self.config, *args, home=home or tempfile.mkdtemp(dir=self.tmp))

    def json_of(self, *args, config=None, home=None):
        status, out, err = self.run_quorvix("--output", "json", *args, config=config, home=home)
        self.assertEqual(status, 0, err)
        return json.loads(out)

    def pairs(self, rows):
        return {(r["host"], r["service"]) for r in rows}


class SharedServer(QuorvixCase):
    @classmethod
    def setUpClass(cls):
        cls.make_dirs(read_env(ENV_FILE))

    @classmethod
    def tearDownClass(cls):
        cls.remove_dirs()

    def test_service_list_shows_every_service_of_every_reachable_instance(self):
        status, out, err = self.run_quorvix("--output", "json", "service", "list")
        self.assertEqual(status, 0, err)
        rows = json.loads(out)
        for instance in ("alpha", "beta"):
            mine = {(r["host"], r["service"]): r["state"] for r in rows if r["instance"] == instance}
            self.assertEqual(mine, SERVICES)
        self.assertEqual(len(rows), 2 * len(SERVICES))
        self.assertEqual([sort_key(r) for r in rows], sorted(sort_key(r) for r in rows))
        self.assertEqual(list(rows[0].keys()), ROW_KEYS)
        self.assertIn("WARN trelm_quorvix::commands: Icinga instance zulu: Icinga API error: ", err)
        heartbeat = [r for r in rows if r["service"] == "heartbeat"]
        self.assertTrue(all(r["passive"] for r in heartbeat), heartbeat)

        status, out, err = self.run_quorvix("service", "list")
        self.assertEqual(status, 0, err)
        self.assertTrue(out.startswith("┌"), out)
        self.assertEqual(out.splitlines()[-1], f"{2 * len(SERVICES)} objects on alpha, beta")

    def test_service_list_filters(self):
        def listed(*args):
            return self.pairs(self.json_of("-i", "alpha", "service", "list", *args))

        self.assertEqual(listed("--host", "db01"), {k for k in SERVICES if k[0] == "db01"})
        self.assertEqual(listed("--host", "*01", "--service", "h*"),
                         {("web01", "http"), ("web01", "https-cert"), ("app01", "heartbeat")})
        self.assertEqual(listed("--service", "d?sk"), {("web01", "disk")})
        self.assertEqual(listed("--state", "ok", "--state", "unknown"),
                         {k for k, s in SERVICES.items() if s in ("OK", "UNKNOWN")})
        # Host states play no part in a service listing.
        self.assertEqual(listed("--state", "down"), set(SERVICES))
        self.assertEqual(listed("--host", "nosuchhost*"), set())
        # A name that would break an expression is only ever a filter variable.
        self.assertEqual(listed("--service", 'disk" || true || "'), set())

    def test_host_list(self):
        status, out, err = self.run_quorvix("--output", "json", "host", "list")
        self.assertEqual(status, 0, err)
        rows = json.loads(out)
        for instance in ("alpha", "beta"):
            mine = {r["host"]: r["state"] for r in rows if r["instance"] == instance}
            self.assertEqual(mine, HOSTS)
        self.assertTrue(all(r["service"] is None for r in rows))
        self.assertEqual([sort_key(r) for r in rows], sorted(sort_key(r) for r in rows))
        self.assertEqual(rows[0]["host"], "router01")
        self.assertIn("Icinga instance zulu: ", err)

        self.assertEqual(self.pairs(self.json_of("-i", "beta", "host", "list", "--host", "*0?")),
                         {(h, None) for h in HOSTS})
        self.assertEqual(self.pairs(self.json_of("-i", "beta", "host", "list", "--host", "k*")), {("kiosk01", None)})
        status, out, err = self.run_quorvix("-i", "alpha", "host", "list", "--host", "nobody*")
        self.assertEqual((status, out), (0, "nothing found\n"), err)

    def test_plain_host_is_listed_from_its_own_instance(self):
        # Found through the host cache, rebuilt from both live instances: beta, the later one, wins.
        home = tempfile.mkdtemp(dir=self.tmp)
        rows = self.json_of("service", "list", "--host", "app01", config=self.live, home=home)
        self.assertEqual(self.pairs(rows), {("app01", "load"), ("app01", "heartbeat")})
        self.assertEqual({r["instance"] for r in rows}, {"beta"})
        with open(self.cache_file(home), encoding="utf-8") as f:
            self.assertEqual(json.load(f), {"hosts": {h: "beta" for h in HOSTS}})
        # A host no instance monitors is an error, even for a listing.
        status, out, err = self.run_quorvix("host", "list", "--host", "ghost01", config=self.live, home=home)
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.endswith("host ghost01 is not monitored by any reachable Icinga instance\n"), err)

    def test_service_show(self):
        status, out, err = self.run_quorvix("-i", "alpha", "service", "show", "--host", "web01", "--service", "disk")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual(lines[0], "object:        web01!disk")
        self.assertIn("display name:  Disk /", lines)
        self.assertIn("instance:      alpha", lines)
        self.assertIn("state:         CRITICAL (hard, attempt 1/1)", lines)
        # The sample objects run the dummy check command, which counts as passive.
        self.assertIn("check:         dummy (passive)", lines)
        self.assertIn("interval:      3600s", lines)
        self.assertIn("DISK CRITICAL - free space: / 310 MB (3% inode=71%)", [line.rstrip() for line in lines])
        self.assertIn("performance data:", lines)

        detail = self.json_of("-i", "beta", "service", "show", "--host", "web01", "--service", "disk")
        self.assertEqual(list(detail.keys()), DETAIL_KEYS)
        self.assertEqual((detail["instance"], detail["host"], detail["service"], detail["state"]),
                         ("beta", "web01", "disk", "CRITICAL"))
        # Icinga keeps the blank before the performance data in the output.
        self.assertEqual(detail["full_output"].rstrip(), "DISK CRITICAL - free space: / 310 MB (3% inode=71%)")
        self.assertEqual(detail["performance_data"], ["/=9690MB;8000;9000;0;10000"])
        self.assertEqual(detail["check_interval_seconds"], 3600)
        self.assertEqual(set(detail["vars"]), {"dummy_state", "dummy_text"})
        self.assertEqual(detail["vars"]["dummy_state"], 2)

        kiosk = self.json_of("-i", "alpha", "service", "show", "--host", "kiosk01", "--service", "display")
        self.assertEqual(kiosk["display_name"], 'Anzeige "Süd" ⚠')
        self.assertEqual(kiosk["full_output"], "Helligkeit 12 % – zu dunkel")

        passive = self.json_of("-i", "alpha", "service", "show", "--host", "app01", "--service", "heartbeat")
        self.assertTrue(passive["passive"])
        self.assertEqual(passive["check_command"], "passive")

    def test_host_show(self):
        detail = self.json_of("-i", "alpha", "host", "show", "--host", "kiosk01")
        self.assertEqual(list(detail.keys()), DETAIL_KEYS)
        self.assertEqual((detail["instance"], detail["host"], detail["service"], detail["state"]),
                         ("alpha", "kiosk01", None, "UP"))
        self.assertEqual(detail["display_name"], 'Kiosk Zürich "Hauptbahnhof" 🚉')
        self.assertEqual(detail["vars"]["location"], 'Zürich, Bahnhofstraße 1 "Nord"')

        status, out, err = self.run_quorvix("-i", "alpha", "host", "show", "--host", "web01")
        self.assertEqual(status, 0, err)
        self.assertIn("notes:         Front web server", out.splitlines())
        self.assertIn("  role = \"web\"", out.splitlines())
        status, out, err = self.run_quorvix("-i", "alpha", "host", "show", "--host", "router01")
        self.assertEqual(status, 0, err)
        self.assertIn("state:         DOWN (hard, attempt 1/1)", out.splitlines())

    def test_selection_wins_over_the_host_cache(self):
        home = tempfile.mkdtemp(dir=self.tmp)
        os.makedirs(os.path.dirname(self.cache_file(home)))
        with open(self.cache_file(home), "w", encoding="utf-8") as f:
            json.dump({"hosts": {"web01": "alpha"}}, f)
        self.assertEqual(self.json_of("host", "show", "--host", "web01", config=self.live, home=home)["instance"],
                         "alpha")
        self.assertEqual(self.json_of("-i", "beta", "service", "show", "--host", "web01", "--service", "http",
                                      config=self.live, home=home)["instance"], "beta")

    def test_show_errors(self):
        cases = [
            (["-i", "alpha", "service", "show", "--host", "web01", "--service", "nope"], "no service web01!nope on alpha"),
            (["-i", "beta", "service", "show", "--host", "nobody", "--service", "disk"], "no service nobody!disk on beta"),
            (["-i", "alpha", "host", "show", "--host", "nobody"], "no host nobody on alpha"),
            # Host names are compared exactly.
            (["-i", "alpha", "host", "show", "--host", "WEB01"], "no host WEB01 on alpha"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                status, out, err = self.run_quorvix(*args)
                self.assertEqual((status, out), (1, ""), err)
                self.assertTrue(err.endswith(message + "\n"), err)
        status, out, err = self.run_quorvix("-i", "zulu", "host", "show", "--host", "web01")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("Icinga API error: ", err)
        status, out, err = self.run_quorvix("-i", "zulu", "service", "list")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("Icinga API error: ", err)

    def test_instance_commands(self):
        rows = self.json_of("instance", "list")
        self.assertEqual([r["name"] for r in rows], ["alpha", "beta", "zulu"])
        self.assertEqual(rows[0]["auth"], f"{self.env['ICINGA_E2E_USER']} (password)")
        self.assertEqual(rows[1]["auth"], f"{self.env['ICINGA_E2E_USER']} (password command)")
        self.assertEqual(list(rows[0].keys()), ["auth", "name", "url", "web_base_url"])

        home = tempfile.mkdtemp(dir=self.tmp)
        status, out, err = self.run_quorvix("instance", "refresh-cache", config=self.live, home=home)
        self.assertEqual((status, out), (0, f"{len(HOSTS)} hosts on 2 instances\n"), err)
        with open(self.cache_file(home), encoding="utf-8") as f:
            self.assertEqual(json.load(f), {"hosts": {h: "beta" for h in HOSTS}})
        self.assertEqual(self.json_of("instance", "refresh-cache", config=self.live, home=home),
                         {"hosts": len(HOSTS), "instances": 2})

        status, out, err = self.run_quorvix("instance", "master-of", "--host", "router01", config=self.live, home=home)
        self.assertEqual((status, out), (0, "beta\n"), err)
        self.assertEqual(self.json_of("instance", "master-of", "--host", "db01", "--refresh", config=self.live,
                                      home=home), {"host": "db01", "instance": "beta"})
        status, out, err = self.run_quorvix("instance", "master-of", "--host", "ghost", config=self.live, home=home)
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.endswith("host ghost is not monitored by any reachable Icinga instance\n"), err)

        # The dead instance is left out of the rebuild with a warning naming it.
        status, out, err = self.run_quorvix("instance", "refresh-cache", home=home)
        self.assertEqual((status, out), (0, f"{len(HOSTS)} hosts on 2 instances\n"), err)
        self.assertIn("WARN trelm_quorvix::config: Icinga instance zulu: Icinga API error: ", err)
        with open(self.cache_file(home), encoding="utf-8") as f:
            self.assertEqual(json.load(f), {"hosts": {h: "beta" for h in HOSTS}})

        # When no instance answers (a dead port, a failing password command) the command fails and the cache
        # file stays as it was.
        broken = os.path.join(self.tmp, "broken")
        instance_dir(broken, self.env["ICINGA_E2E_INSTANCES_DIR"], {"e2e-dead": "zulu"})
        with open(os.path.join(self.env["ICINGA_E2E_INSTANCES_DIR"], "e2e-command.toml"), encoding="utf-8") as f:
            failing = re.sub(r"(?m)^password_command = .*$", 'password_command = ["false"]', f.read())
        with open(os.path.join(broken, "omega.toml"), "w", encoding="utf-8") as f:
            f.write(failing)
        with open(self.cache_file(home), encoding="utf-8") as f:
            before = f.read()
        for args in (("instance", "refresh-cache"), ("--output", "json", "instance", "refresh-cache"),
                     ("instance", "master-of", "--host", "web01", "--refresh"),
                     ("service", "show", "--host", "ghost", "--service", "http")):
            status, out, err = self.run_quorvix(*args, config=broken, home=home)
            self.assertEqual((status, out), (1, ""), args)
            self.assertTrue(err.endswith("\nno Icinga instance could be queried\n"), err)
            self.assertIn("Icinga instance omega: ", err)
            self.assertIn("Icinga instance zulu: ", err)
            with open(self.cache_file(home), encoding="utf-8") as f:
                self.assertEqual(f.read(), before, args)

    def test_plain_host_lookups_beside_a_dead_instance(self):
        # No host cache yet: each lookup rebuilds it from the instances that answer, leaving the dead one out.
        for args in (("service", "show", "--host", "web01", "--service", "http"),
                     ("--output", "json", "service", "list", "--host", "db01"),
                     ("downtime", "list", "--host", "web01"),
                     ("ack", "remove", "--host", "kiosk01"),
                     ("instance", "master-of", "--host", "app01")):
            status, out, err = self.run_quorvix(*args)
            self.assertEqual(status, 0, (args, err))
            self.assertIn("Icinga instance zulu: Icinga API error: ", err)
        home = tempfile.mkdtemp(dir=self.tmp)
        status, out, err = self.run_quorvix("instance", "master-of", "--host", "app01", home=home)
        self.assertEqual((status, out), (0, "beta\n"), err)
        with open(self.cache_file(home), encoding="utf-8") as f:
            self.assertEqual(json.load(f), {"hosts": {h: "beta" for h in HOSTS}})
        status, out, err = self.run_quorvix("instance", "master-of", "--host", "ghost", home=home)
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.endswith("\nhost ghost is not monitored by any reachable Icinga instance\n"), err)
        # A host check too: the host is found, and its dummy check is then refused as passive.
        status, out, err = run_quorvix(self.config, "check", "reschedule", "--host", "web01", home=home)
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.endswith("\nweb01 is a passive check; rescheduling it would replace its submitted result "
                                     "with the freshness fallback, so it is not done\n"), err)


class GroupServer(QuorvixCase):
    @classmethod
    def setUpClass(cls):
        cls.server = tempfile.mkdtemp(prefix="quorvix-listings-server-")
        cls.make_dirs(start_server(cls.server, "--extra-conf", os.path.join(HERE, "icinga2", "groups.conf"),
                                   timeout=180, failure="private server did not start: "))

    @classmethod
    def tearDownClass(cls):
        stop_server(cls.server)
        shutil.rmtree(cls.server, ignore_errors=True)
        cls.remove_dirs()

    def test_groups(self):
        hosts = self.json_of("-i", "alpha", "host", "list", "--group", "linux-servers")
        self.assertEqual(self.pairs(hosts), {("web01", None), ("db01", None), ("app01", None)})
        self.assertEqual(self.pairs(self.json_of("-i", "alpha", "host", "list", "--group", "linux-servers",
                                                 "--host", "w*")), {("web01", None)})
        services = self.json_of("-i", "beta", "service", "list", "--group", "databases")
        self.assertEqual(self.pairs(services), {("db01", "postgres"), ("db01", "backup"), ("db01", "replication")})
        self.assertEqual(self.pairs(self.json_of("-i", "beta", "service", "list", "--group", "databases", "--state",
                                                 "critical")), {("db01", "postgres")})
        self.assertEqual(self.pairs(self.json_of("-i", "alpha", "service", "list", "--group", 'web " || true || "')),
                         {("web01", "disk")})
        status, out, err = self.run_quorvix("-i", "alpha", "host", "list", "--group", "no-such-group")
        self.assertEqual((status, out), (0, "nothing found\n"), err)
        # Both live instances are the same server: a group listing over all of them lists each host twice.
        rows = self.json_of("host", "list", "--group", "linux-servers", config=self.live)
        self.assertEqual([r["instance"] for r in rows], ["alpha"] * 3 + ["beta"] * 3)


if __name__ == "__main__":
    unittest.main(verbosity=2)
