#!/usr/bin/env python3
"""Fails when a source awaits inside the condition of an if, while or switch.

g++ 12 lays out the frame of a coroutine that awaits a temporary inside such a condition, and declares no local
variable anywhere in its body, one slot too small: resuming it reads past the frame and jumps anywhere. A named
local for the awaited value (`const bool sent = co_await f(); if (!sent)`) is always sound, so the sources keep to
that form everywhere. Usage: check_await_in_conditions.py DIR...
"""
import pathlib
import re
import sys

HEAD = re.compile(r"\b(if|while|switch)\s*(constexpr\s*)?\(")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def conditions(text):
    """Yields (offset, condition text) for every if, while and switch condition."""
    for head in HEAD.finditer(text):
        depth, i = 1, head.end()
        while i < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        yield head.start(), text[head.end():i - 1]


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def main(dirs):
    found, files = [], 0
    for root in dirs:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix not in (".cpp", ".hpp") or not path.is_file():
                continue
            files += 1
            text = STRING.sub(blank, COMMENT.sub(blank, path.read_text(encoding="utf-8", errors="replace")))
            for offset, condition in conditions(text):
                if re.search(r"\bco_await\b", condition):
                    found.append(f"{path}:{text.count(chr(10), 0, offset) + 1}")
    if found:
        print("co_await inside a condition (await into a named local first):\n  " + "\n  ".join(found))
        return 1
    print(f"{files} sources read; none awaits inside a condition")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
