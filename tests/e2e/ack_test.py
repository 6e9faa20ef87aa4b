#!/usr/bin/env python3
"""`quorvix ack add` and `quorvix ack remove` against the real Icinga 2 of the end-to-end fixture.

Usage: ack_test.py   (ICINGA_E2E_ENV names the server's env file, QUORVIX_BINARY the program)
Changes acknowledgements on the shared server: every test removes what it added, and the class removes every
acknowledgement and every comment of this test at the end, also when a test failed.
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

COMMENT = "quorvix-e2e-ack"


class AckServer(Server):
    """Direct API access with curl, to look at and to clean up what quorvix did."""

    def objects(self, kind, filter_text, **filter_vars):
        _, reply = self.post("v1/objects/" + kind, {"filter": filter_text, "filter_vars": filter_vars},
                             override_get=True)
        return reply.get("results", [])

    def acknowledgements(self):
        """Every acknowledged host and service: full name -> (acknowledgement type, expiry)."""
        found = {}
        for kind in ("hosts", "services"):
            for o in self.objects(kind, f"{kind[:-1]}.acknowledgement != 0"):
                found[o["name"]] = (o["attrs"]["acknowledgement"], o["attrs"]["acknowledgement_expiry"])
        return found

    def comments(self):
        return [c["attrs"] for c in self.objects("comments", "comment.text == c", c=COMMENT)]

    def clean(self):
        for kind in ("Host", "Service"):
            self.post("v1/actions/remove-acknowledgement",
                      {"type": kind, "filter": f"{kind.lower()}.acknowledgement != 0"})
        self.post("v1/actions/remove-comment", {"type": "Comment", "filter": "comment.text == c",
                                                 "filter_vars": {"c": COMMENT}})


class Ack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.env = read_env(ENV_FILE)
        cls.server = AckServer(cls.env)
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-ack-")
        source = cls.env["ICINGA_E2E_INSTANCES_DIR"]
        # alpha: password login; beta (alone in its directory): client certificate, found through the host cache.
        cls.config = os.path.join(cls.tmp, "instances")
        cls.cert_config = os.path.join(cls.tmp, "cert")
        instance_dir(cls.config, source, {"e2e-password": "alpha", "e2e-dead": "zulu"})
        instance_dir(cls.cert_config, source, {"e2e-cert": "beta"})
        if cls.server.acknowledgements():
            raise RuntimeError("the shared server holds acknowledgements before the test")

    @classmethod
    def tearDownClass(cls):
        try:
            cls.server.clean()
        finally:
            shutil.rmtree(cls.tmp, ignore_errors=True)

    def tearDown(self):
        # Each test removes its acknowledgements; what a failing one left, and the persistent comments, go here
        # so that the next test starts clean.
        left = self.server.acknowledgements()
        self.server.clean()
        self.assertEqual(left, {}, "the test left acknowledgements behind")

    def quorvix(self, *args, instance="alpha", config=None, output=None):
        return run_quorvix(config or self.config, "ack", *args, home=self.tmp, instance=instance, output=output)

    def ok(self, *args, **kwargs):
        status, out, err = self.quorvix(*args, **kwargs)
        self.assertEqual(status, 0, err)
        return out

    def test_host_without_problem_acknowledges_its_problem_services_then_removes_them(self):
        out = self.ok("add", "--host", "web01", "--comment", COMMENT)
        # One request for both services: the order of their statuses is the server's.
        self.assertEqual(sorted(out.splitlines()), [
            "alpha: Successfully acknowledged problem for object 'web01!disk'.",
            "alpha: Successfully acknowledged problem for object 'web01!https-cert'.",
        ])
        # Normal acknowledgements (not sticky) without expiry; the OK service web01!http is left alone.
        self.assertEqual(self.server.acknowledgements(), {"web01!disk": (1, 0), "web01!https-cert": (1, 0)})
        comments = self.server.comments()
        self.assertEqual({c["service_name"] for c in comments}, {"disk", "https-cert"})
        self.assertEqual({c["author"] for c in comments}, {self.env["ICINGA_E2E_USER"]})

        # Nothing is left to acknowledge.
        self.assertEqual(self.ok("add", "--host", "web01", "--comment", COMMENT), "nothing to do\n")

        # A pattern reaches the filters as a pattern.
        out = self.ok("remove", "--host", "web0?")
        self.assertEqual(sorted(out.splitlines()), [
            "alpha: Successfully removed acknowledgement for object 'web01!disk'.",
            "alpha: Successfully removed acknowledgement for object 'web01!https-cert'.",
        ])
        self.assertEqual(self.server.acknowledgements(), {})
        self.assertEqual(self.ok("remove", "--host", "web01"), "nothing to do\n")

    def test_down_host_first_then_its_services_with_flags_and_expiry(self):
        before = time.time()
        out = self.ok("add", "--host", "router01", "--comment", COMMENT, "--sticky", "--notify", "--persistent",
                      "--expiry", "2h")
        self.assertEqual(out.splitlines(), [
            "alpha: Successfully acknowledged problem for object 'router01'.",
            "alpha: Successfully acknowledged problem for object 'router01!ping'.",
        ])
        acks = self.server.acknowledgements()
        self.assertEqual(set(acks), {"router01", "router01!ping"})
        for name, (kind, expiry) in acks.items():
            self.assertEqual(kind, 2, name)  # sticky
            # Whole seconds, two hours from when the command ran.
            self.assertEqual(expiry, int(expiry), name)
            self.assertGreaterEqual(expiry, int(before) + 7200 - 1, name)
            self.assertLessEqual(expiry, time.time() + 7200, name)
        # Persistent comments stay after the acknowledgement ends; the class removes them at the end.
        self.assertTrue(all(c["persistent"] for c in self.server.comments()))

        # The acknowledged host is left alone; its service, acknowledged no more, is acknowledged again.
        self.assertEqual(self.ok("remove", "--host", "router01", "--service", "ping"),
                         "alpha: Successfully removed acknowledgement for object 'router01!ping'.\n")
        self.assertEqual(self.ok("add", "--host", "router01", "--comment", COMMENT),
                         "alpha: Successfully acknowledged problem for object 'router01!ping'.\n")
        self.assertEqual(self.server.acknowledgements()["router01!ping"], (1, 0))

        self.assertEqual(self.ok("remove", "--host", "router01").splitlines(), [
            "alpha: Successfully removed acknowledgement for object 'router01'.",
            "alpha: Successfully removed acknowledgement for object 'router01!ping'.",
        ])

    def test_json_output_of_one_service(self):
        out = self.ok("add", "--host", "db01", "--service", "postgres", "--comment", COMMENT, output="json")
        self.assertEqual(json.loads(out), [
            {"instance": "alpha", "code": 200.0,
             "status": "Successfully acknowledged problem for object 'db01!postgres'."}])
        self.assertIn('"code": 200.0', out)
        self.assertEqual(set(self.server.acknowledgements()), {"db01!postgres"})
        out = self.ok("remove", "--host", "db01", "--service", "postgres", output="json")
        self.assertEqual(json.loads(out), [
            {"instance": "alpha", "code": 200.0,
             "status": "Successfully removed acknowledgement for object 'db01!postgres'."}])
        self.assertEqual(json.loads(self.ok("add", "--host", "app01", "--comment", COMMENT, output="json")), [])

    def test_refused_object_is_printed_then_fails_the_command(self):
        status, out, err = self.quorvix("add", "--host", "web01", "--service", "http", "--comment", COMMENT)
        self.assertEqual(status, 1)
        self.assertEqual(out, "alpha: Service web01!http is OK.\n")
        self.assertTrue(err.endswith("Icinga reported failures: Service web01!http is OK.\n"), err)

    def test_unknown_host_and_bad_expiry(self):
        status, out, err = self.quorvix("add", "--host", "nosuch", "--comment", COMMENT)
        self.assertEqual((status, out), (1, ""))
        self.assertTrue(err.endswith("no host nosuch on alpha\n"), err)
        self.assertEqual(self.ok("remove", "--host", "nosuch"), "nothing to do\n")

        # A service the host does not have: Icinga touches nothing (HTTP 500, no statuses), which is an error.
        for args in (("add", "--comment", COMMENT), ("remove",)):
            status, out, err = self.quorvix(args[0], "--host", "web01", "--service", "htpp", *args[1:])
            self.assertEqual((status, out), (1, ""), args)
            self.assertTrue(err.endswith("\nno service web01!htpp on alpha\n"), err)
        self.assertEqual(self.server.acknowledgements(), {})
        self.assertEqual(self.server.comments(), [])

        status, out, err = self.quorvix("add", "--host", "web01", "--comment", COMMENT, "--expiry", "someday")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("someday", err)
        self.assertEqual(self.server.acknowledgements(), {})

        # An unreachable instance ends the command with the API error.
        status, out, err = self.quorvix("add", "--host", "web01", "--comment", COMMENT, instance="zulu")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("Icinga API error: ", err)

    def test_host_cache_finds_the_instance_and_the_certificate_names_the_author(self):
        out = self.ok("add", "--host", "kiosk01", "--service", "display", "--comment", COMMENT, instance=None,
                      config=self.cert_config)
        self.assertEqual(out, "beta: Successfully acknowledged problem for object 'kiosk01!display'.\n")
        self.assertEqual([c["author"] for c in self.server.comments()], [self.env["ICINGA_E2E_CLIENT_CN"]])
        self.assertEqual(self.ok("remove", "--host", "kiosk01", instance=None, config=self.cert_config),
                         "beta: Successfully removed acknowledgement for object 'kiosk01!display'.\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
