#!/usr/bin/env python3
"""The docs' command check fails on stale commands, naming the file and line, and passes
good ones: it runs on a Markdown fixture with one command per case.

  check_doc_commands_test.py CHECKER --source-dir DIR --build-dir DIR --vexo PATH [--ctest PATH]
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

# (command, what the check says about it: None when it passes)
CASES = [
    ("ctest --preset debug -R scenario.engine.button_press", None),
    ("ctest --preset debug -R scenario.engine.no_such_script", "it selects no test"),
    ("ctest --preset debug -L no_such_label", "it selects no test"),
    ("build/debug/tests/vexo_testbed run --scenes tests/scenarios/scenes "
     "--script tests/scenarios/engine/buttons.vexo",
     "no such file or folder: tests/scenarios/engine/buttons.vexo"),
    ("build/debug/src/app/vexo run --frames 1", "no such file or folder: build/debug/src/app/vexo"),
    ("vexo run --frames 2 --log run.log", None),
    ("vexo run --scene NoSuchScene", "exit code 2"),
    ("vexo play --autopilot", "vexo play runs until it is stopped"),
    ("build/debug/tests/test_engine --gtest_filter=NoSuchSuite.*",
     "its gtest filter matches no test"),
    ("make play VEXO_ARGS=\"--seconds 30 --fast\"", None),
    ("cmake --install build/release --prefix /nowhere/vexo", None),
    ("make no-such-target", "not a command this check knows how to run"),
    ("make tidy no-such-target", "the Makefile has no such target"),
    ("vexo run --frames 1 | head", "a line of more than one command (|)"),
    ("ls scenes", "not a command this check knows how to run"),
]


class DocCommands(unittest.TestCase):
    checker_args: list[str] = []

    def test_each_case_is_judged_at_its_line(self):
        with tempfile.TemporaryDirectory() as folder:
            doc = Path(folder).resolve() / "fixture.md"
            lines = ["# Fixture", "", "```sh"] + [command for command, _ in CASES] + ["```"]
            doc.write_text("\n".join(lines) + "\n", encoding="utf-8")
            result = subprocess.run([sys.executable] + self.checker_args + [str(doc)],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    text=True, timeout=600)
        output = result.stdout
        self.assertEqual(result.returncode, 1, output)
        for number, (command, fault) in enumerate(CASES, start=4):
            with self.subTest(command=command):
                where = f"{doc}:{number}: "
                if fault is None:
                    self.assertIn(f"ok     {where}", output)
                else:
                    self.assertIn(f"FAILED {where}", output)
                    report = output.split(f"FAILED {where}", 1)[1].split("\nok ", 1)[0]
                    self.assertIn(fault, report.split("\nFAILED ", 1)[0])


if __name__ == "__main__":
    DocCommands.checker_args = sys.argv[1:]
    unittest.main(argv=[sys.argv[0]])
