#!/usr/bin/env python3
"""Checks the shell commands that README.md and docs/*.md show, so that they cannot go stale.

Every line of a ```sh block is one command (a trailing backslash continues it on the next
line). Each command is either checked here or listed in SKIPPED with the reason it is not
run; any other command is a failure, so that a new one gets one or the other.

  ctest ...            listed (-N) in this build: it must select at least one test
  vexo ..., build/*/.. the built program runs and must exit with 0 (build/TREE/ stands for
                       this build); `play` only with --seconds or --levels; a gtest filter
                       must match a test. It runs in a scratch folder that mirrors the
                       source tree and has a home of its own, so the user's save is safe.
  make TARGET          never run (SKIPPED says why), but the target must exist (make -n)

Every file path that a command names must exist, in the source tree or written by an
earlier command, except the values of options that the command writes to
(OUTPUT_OPTIONS). Failures name the file, the line and the command.

  check_doc_commands.py --source-dir DIR --build-dir DIR --vexo PATH [--ctest PATH] [DOC...]
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

# Commands that are not run here, each with the reason. A pattern matches whole words at
# the start of the command's words joined by single spaces (quotes removed).
SKIPPED = [
    (r"make play", "plays the game until it is closed"),
    (r"make (test|test-asan|test-threads|format-check|tidy)", "CI runs it (.ci/run)"),
    (r"make test-tsan", "the whole suite under ThreadSanitizer takes long; CI runs "
                        "make test-threads"),
    (r"make bench", "the benchmarks run for minutes"),
    (r"make (fuzz|fuzz-ci)", "builds the fuzz tree with clang and fuzzes for minutes; CI runs "
                             "make fuzz-ci"),
    (r"make (build|check-scenes)", "builds the release tree"),
    (r"make format", "rewrites the sources"),
    (r"make (deps|clean)", "installs packages or removes the build trees"),
    (r"(sudo )?(scripts/install-deps\.sh|apt-get|apt)", "installs packages"),
    (r"cmake (--preset|--build)", "configures or builds a tree, as make test does in CI"),
    (r"cmake --install", "installs into a prefix outside the build"),
    (r"\S*vexo play .*--window", "opens a window: it needs a display"),
    (r"xvfb-run", "opens a window on a virtual display: the window's own tests do"),
    (r"git", "changes the repository"),
]

# Options whose value a command writes: those files need not exist yet.
OUTPUT_OPTIONS = {"--log", "--save", "--analytics", "--summary-json", "--record", "-o",
                  "--output", "--prefix"}

# Options whose value has a slash but names no file (vexo sim's --shard K/N).
NOT_PATH_OPTIONS = {"--shard"}

# Words that make a line more than one command; such a line must be split or skipped.
SHELL_OPERATORS = {"|", "||", "&", "&&", ";", ";;", ">", ">>", "<", "<<", "(", ")", ">&"}

COMMAND_TIMEOUT_SECONDS = 180
BUILD_TREE = re.compile(r"^build/[^/]+(?=/|$)")
ENV_ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")
PATH_LIKE = re.compile(r"^[\w.\-/]+$")
FILE_SUFFIXES = (".vexo", ".json", ".md", ".sh", ".cmake", ".txt", ".py", ".cpp", ".h")


@dataclass
class Command:
    doc: str  # the file, as named in messages
    line: int
    text: str


@dataclass
class Context:
    source_dir: Path
    build_dir: Path
    vexo: Path
    ctest: str
    scratch: Path


def extract_commands(path: Path, shown_as: str) -> list[Command]:
    """The commands of the ```sh (or bash, shell) blocks of a Markdown file."""
    commands = []
    in_block = False
    pending = None  # a command continued by a trailing backslash
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        stripped = raw.strip()
        if stripped.startswith("```"):
            in_block = not in_block and stripped[3:].strip() in ("sh", "bash", "shell")
            pending = None
            continue
        if not in_block or not stripped:
            continue
        if pending:
            pending.text += " " + stripped
        else:
            pending = Command(shown_as, number, stripped)
            commands.append(pending)
        if pending.text.endswith("\\"):
            pending.text = pending.text[:-1].rstrip()
        else:
            pending = None
    return commands


def split_words(text: str) -> list[str]:
    lexer = shlex.shlex(text, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    return list(lexer)


def in_build(ctx: Context, word: str) -> str:
    """build/TREE and build/TREE/... stand for this build's tree."""
    return BUILD_TREE.sub(lambda _: str(ctx.build_dir), word)


def skip_reason(words: list[str]) -> str | None:
    joined = " ".join(words)
    for pattern, reason in SKIPPED:
        if re.match(f"(?:{pattern})(?=\\s|$)", joined):
            return reason
    return None


def missing_paths(ctx: Context, words: list[str]) -> list[str]:
    missing = []
    for previous, word in zip([""] + words, words):
        if previous in OUTPUT_OPTIONS | NOT_PATH_OPTIONS or ENV_ASSIGNMENT.match(word):
            continue
        if word.startswith("--") and "=" in word:
            option, word = word.split("=", 1)
            if option in OUTPUT_OPTIONS:
                continue
        elif word.startswith("-"):
            continue
        if not PATH_LIKE.match(word) or not ("/" in word or word.endswith(FILE_SUFFIXES)):
            continue
        path = Path(in_build(ctx, word))
        if not (path if path.is_absolute() else ctx.scratch / path).exists():
            missing.append(word)
    return missing


def run(ctx: Context, argv: list[str], env: dict[str, str]) -> subprocess.CompletedProcess:
    home = ctx.scratch / "home"
    scratch_env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"),
                       XDG_CONFIG_HOME=str(home / "config"), XDG_STATE_HOME=str(home / "state"),
                       XDG_CACHE_HOME=str(home / "cache"), **env)
    # No desktop for the program: on one, `vexo play` would open a window and wait for a
    # person.
    for desktop in ("DISPLAY", "WAYLAND_DISPLAY"):
        scratch_env.pop(desktop, None)
    return subprocess.run(argv, cwd=ctx.scratch, env=scratch_env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace", timeout=COMMAND_TIMEOUT_SECONDS)


def tail(output: str, lines: int = 15) -> str:
    return "\n".join("    " + line for line in output.rstrip().splitlines()[-lines:])


def check_ctest(ctx: Context, words: list[str], env: dict[str, str]) -> str | None:
    argv = [ctx.ctest, "-N"]
    rest = words[1:]
    while rest:
        word = rest.pop(0)
        if word == "--preset":
            rest = rest[1:]  # its name: the test tree is this build's
        elif not word.startswith("--preset="):
            argv.append(in_build(ctx, word))
    if "--test-dir" not in argv:
        argv += ["--test-dir", str(ctx.build_dir)]
    result = run(ctx, argv, env)
    found = re.search(r"Total Tests: (\d+)", result.stdout)
    if result.returncode != 0 or not found:
        return f"ctest -N failed (exit code {result.returncode}):\n{tail(result.stdout)}"
    if int(found.group(1)) == 0:
        return "it selects no test"
    return None


def check_make_target(ctx: Context, words: list[str]) -> str | None:
    result = subprocess.run(["make", "-n", "-C", str(ctx.source_dir)] + words[1:],
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace")
    if result.returncode != 0:
        return f"the Makefile has no such target:\n{tail(result.stdout, 3)}"
    return None


def check_program(ctx: Context, words: list[str], env: dict[str, str]) -> str | None:
    program = str(ctx.vexo) if words[0] == "vexo" else in_build(ctx, words[0])
    if not Path(program).is_file():
        return f"no such program in this build: {program}"
    arguments = [a for a in words[1:] if not a.startswith("-")]
    bounded = {"--seconds", "--levels", "--frames", "--screenshot", "--help", "-h"}
    if arguments[:1] == ["play"] and not bounded & {w.split("=")[0] for w in words}:
        return "vexo play runs until it is stopped: give it --seconds, --frames or --levels"
    result = run(ctx, [program] + words[1:], env)
    if result.returncode != 0:
        return f"exit code {result.returncode}:\n{tail(result.stdout)}"
    if "[==========] 0 tests from 0 test suites ran" in result.stdout:
        return "its gtest filter matches no test"
    return None


def check(ctx: Context, command: Command) -> tuple[str, str | None]:
    """('checked' | 'skipped: REASON', the fault or None)."""
    try:
        words = split_words(command.text)
    except ValueError as error:
        return "checked", f"cannot split it into words: {error}"
    if not words:
        return "comment", None
    operators = [w for w in words if w in SHELL_OPERATORS]
    env = {}
    while words and ENV_ASSIGNMENT.match(words[0]):
        name, value = words.pop(0).split("=", 1)
        env[name] = value
    missing = missing_paths(ctx, words)
    if missing:
        return "checked", "no such file or folder: " + ", ".join(missing)
    reason = skip_reason(words)
    if reason:
        fault = check_make_target(ctx, words) if words[0] == "make" else None
        return f"skipped: {reason}", fault
    if operators:
        return "checked", (f"a line of more than one command ({' '.join(operators)}): split "
                           "it, or add it to SKIPPED with the reason")
    try:
        if words[0] == "ctest":
            return "checked", check_ctest(ctx, words, env)
        if words[0] == "vexo" or BUILD_TREE.match(words[0]):
            return "checked", check_program(ctx, words, env)
    except subprocess.TimeoutExpired:
        return "checked", f"still running after {COMMAND_TIMEOUT_SECONDS} s"
    return "checked", ("not a command this check knows how to run: add it to SKIPPED in "
                       "tests/docs/check_doc_commands.py with the reason")


def mirror_source_tree(source_dir: Path, scratch: Path) -> None:
    """The scratch folder sees the source tree's entries, but files written there stay in it."""
    for entry in source_dir.iterdir():
        if entry.name != ".git":
            (scratch / entry.name).symlink_to(entry)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", type=Path, required=True)
    parser.add_argument("--build-dir", type=Path, required=True)
    parser.add_argument("--vexo", type=Path, required=True)
    parser.add_argument("--ctest", default=shutil.which("ctest") or "ctest")
    parser.add_argument("docs", nargs="*", type=Path,
                        help="Markdown files (default: README.md and docs/*.md)")
    args = parser.parse_args()
    source_dir = args.source_dir.resolve()
    docs = args.docs or [source_dir / "README.md", *sorted((source_dir / "docs").glob("*.md"))]

    failures = 0
    counts = {"checked": 0, "skipped": 0}
    with tempfile.TemporaryDirectory(prefix="vexo-doc-commands-") as scratch:
        ctx = Context(source_dir, args.build_dir.resolve(), args.vexo.resolve(), args.ctest,
                      Path(scratch))
        mirror_source_tree(source_dir, ctx.scratch)
        for doc in docs:
            doc = doc.resolve()
            if not doc.is_file():
                failures += 1
                print(f"FAILED {doc}: no such file")
                continue
            shown_as = str(doc.relative_to(source_dir)) if doc.is_relative_to(source_dir) \
                else str(doc)
            for command in extract_commands(doc, shown_as):
                outcome, fault = check(ctx, command)
                if outcome == "comment":
                    continue
                counts["skipped" if outcome.startswith("skipped") else "checked"] += 1
                where = f"{command.doc}:{command.line}: {command.text}"
                if fault:
                    failures += 1
                    print(f"FAILED {where}\n  {fault}")
                else:
                    print(f"ok     {where}" + (f"  ({outcome})" if outcome != "checked" else ""))
    print(f"{counts['checked']} commands checked, {counts['skipped']} skipped, "
          f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
