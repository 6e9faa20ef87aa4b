#!/usr/bin/env python3
"""What reaches the terminal of server text and command-line values: `service show` and `service list` of check
results with Windows line ends, tabs and bidirectional controls from the shared Icinga 2, and error messages and
log records that carry control characters (a host name from the command line, a reply from a small local server).

Usage: terminal_text_test.py   (ICINGA_E2E_ENV names the server's env file, QUORVIX_BINARY the program)
The only state changed is the result of the passive app01!heartbeat; the earlier one is submitted back.
"""
import http.server
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_commands_test import resubmit, service  # noqa: E402
from e2e_support import ENV_FILE, LocalHTTPServer, Server, instance_dir, read_env, run_quorvix, write_instance  # noqa: E402

REPLACEMENT = "\ufffd"


def has_terminal_controls(text):
    """True when `text` holds a C0 control other than a line feed, DEL, a C1 control or a bidirectional control."""
    return any((ord(c) < 0x20 and c != "\n") or 0x7F <= ord(c) <= 0x9F or 0x202A <= ord(c) <= 0x202E
               or 0x2066 <= ord(c) <= 0x2069 for c in text)


class ServerText(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.env = read_env(ENV_FILE)
        cls.server = Server(cls.env)
        cls.tmp = tempfile.mkdtemp(prefix="quorvix-text-")
        cls.config = instance_dir(os.path.join(cls.tmp, "instances"), cls.env["ICINGA_E2E_INSTANCES_DIR"],
                                  {"e2e-password": "alpha"})
        cls.heartbeat = service(cls.server, "app01!heartbeat")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def run_quorvix(self, *args, output=None):
        return run_quorvix(self.config, *args, home=self.tmp, instance="alpha", output=output)

    def submit(self, output):
        """Submits a passive OK result with `output` to app01!heartbeat and waits until Icinga holds it."""
        code, reply = self.server.post("v1/actions/process-check-result", {
            "type": "Service", "filter": "host.name == h && service.name == s",
            "filter_vars": {"h": "app01", "s": "heartbeat"}, "exit_status": 0, "plugin_output": output})
        self.assertEqual(code, 200, reply)
        deadline = time.monotonic() + 20
        while service(self.server, "app01!heartbeat")["last_check_result"]["output"] != output:
            self.assertLess(time.monotonic(), deadline, "the result did not arrive")
            time.sleep(0.1)

    def show(self):
        status, out, err = self.run_quorvix("service", "show", "--host", "app01", "--service", "heartbeat")
        self.assertEqual(status, 0, err)
        return out.split("\n")

    def test_windows_line_ends_and_tabs(self):
        try:
            self.submit("OK - one\r\ntwo\tthree")
            lines = self.show()
            # Two clean lines: the CR LF ends the first, the tab reaches the next multiple of eight columns.
            start = lines.index("output:") + 1
            self.assertEqual(lines[start:start + 2], ["OK - one", "two     three"], lines)
            self.assertFalse(any(REPLACEMENT in line or "\r" in line or "\t" in line for line in lines), lines)

            status, out, err = self.run_quorvix("service", "list", "--host", "app01")
            self.assertEqual(status, 0, err)
            row = next(line for line in out.split("\n") if "heartbeat" in line)
            self.assertIn("┆ OK - one ", row)
            self.assertFalse(has_terminal_controls(out), out)

            status, out, err = self.run_quorvix("service", "show", "--host", "app01", "--service", "heartbeat",
                                                output="json")
            self.assertEqual(status, 0, err)
            self.assertEqual(json.loads(out)["full_output"], "OK - one\r\ntwo\tthree")
        finally:
            resubmit(self.server, "app01!heartbeat", self.heartbeat)

    def test_bidirectional_and_c1_controls(self):
        # An override that would show "exe.txt" as "txt.exe", an isolate, and a C1 control sequence introducer.
        output = "OK - file \u202etxt.exe\u202c \u2066x\u2069 \u009b2J"
        try:
            self.submit(output)
            lines = self.show()
            start = lines.index("output:") + 1
            self.assertEqual(lines[start], f"OK - file {REPLACEMENT}txt.exe{REPLACEMENT} {REPLACEMENT}x{REPLACEMENT} "
                                           f"{REPLACEMENT}2J")
            self.assertFalse(has_terminal_controls("\n".join(lines)), lines)

            status, out, err = self.run_quorvix("service", "list", "--host", "app01")
            self.assertEqual(status, 0, err)
            self.assertFalse(has_terminal_controls(out), out)
            self.assertIn(f"OK - file {REPLACEMENT}txt.exe{REPLACEMENT}", out)

            # JSON keeps the text exactly.
            status, out, err = self.run_quorvix("service", "list", "--host", "app01", output="json")
            self.assertEqual(status, 0, err)
            row = next(r for r in json.loads(out) if r["service"] == "heartbeat")
            self.assertEqual(row["output"], output)
        finally:
            resubmit(self.server, "app01!heartbeat", self.heartbeat)

    def test_error_message_escapes_a_host_name_from_the_command_line(self):
        status, out, err = self.run_quorvix("host", "show", "--host", "x\x1b[2J")
        self.assertEqual((status, out), (1, ""), err)
        # Escaped as the command line's own error texts escape it, in the message and in its console record.
        self.assertTrue(err.endswith("\nno host x\\u{1b}[2J on alpha\n"), err)
        self.assertIn(" ERROR quorvix: no host x\\u{1b}[2J on alpha\n", err)
        self.assertNotIn("\x1b", err)


class ReplyRecords(unittest.TestCase):
    """A reply that does not decode: its records quote the server's value."""

    def test_decode_failure_records_escape_c1_controls(self):
        body = json.dumps({"error": 404, "status": "No objects found.\u0085\u009b2J"}, ensure_ascii=False).encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):  # noqa: N802 (the handler's name)
                self.rfile.read(int(self.headers.get("Content-Length", "0")))
                self.send_response(404)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        tmp = tempfile.mkdtemp(prefix="quorvix-text-")
        local = LocalHTTPServer(Handler)
        try:
            write_instance(tmp, "local", local.url, "u", "p")
            status, out, err = run_quorvix(tmp, "service", "list", home=tmp, instance="local")
            self.assertEqual((status, out), (1, ""), err)
            self.assertIn("Value in location path references is: ", err)
            self.assertIn("No objects found.\\u{85}\\u{9b}2J", err)
            self.assertFalse(has_terminal_controls(err), repr(err))
        finally:
            local.close()
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
