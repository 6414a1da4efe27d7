#!/usr/bin/env python3
"""Rebuilds the seed corpora in fuzz/corpus/ from the game's own files.

Each fuzzer starts from the real inputs of its kind (scenes, scripts, plans, settings,
build lists, saves made by the game) and from the inputs of faults once found. Those are
the files named regression-*: they stay as they are when the rest is rebuilt, and a new
crash's input joins its target's folder under such a name. Run this after the scenes or
scripts change:

    fuzz/make_seed_corpus.py --vexo build/debug/src/vexo
"""
import argparse
import hashlib
import pathlib
import re
import sqlite3
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"

# The fuzzers write each scene input as Fuzzed.json, and a scene must carry its file's name.
SCENE_NAME = re.compile(r'("scene"\s*:\s*)"[^"]*"')


def as_fuzzed_scene(text):
    return SCENE_NAME.sub(r'\1"Fuzzed"', text, count=1)


def json_blocks(markdown):
    return re.findall(r"```json\n(.*?)```", markdown, flags=re.S)


def scenes():
    files = sorted((ROOT / "scenes").glob("*.json")) + sorted(
        (ROOT / "tests" / "scenarios" / "scenes").glob("*.json"))
    return [as_fuzzed_scene(f.read_text()) for f in files if f.name != "build.json"]


def scripts():
    files = sorted((ROOT / "tests" / "scenarios").glob("*.vexo")) + sorted(
        (ROOT / "tests" / "scenarios" / "engine").glob("*.vexo"))
    return [f.read_text() for f in files]


def fill_plans():
    return [block for block in json_blocks((ROOT / "docs" / "ads-plan.md").read_text())
            if '"units"' in block or '"show"' in block or '"default"' in block]


def settings():
    return [(ROOT / "config" / "settings.json").read_text()]


def build_lists():
    return [(ROOT / "scenes" / "build.json").read_text(),
            (ROOT / "tests" / "scenarios" / "scenes" / "build.json").read_text()]


def saves(vexo):
    """Saves as the game writes them, and files that are almost saves."""
    out = [b"", b"\0", b"SQ"]
    with tempfile.TemporaryDirectory() as scratch:
        save = pathlib.Path(scratch) / "save.db"
        for command in (["set", "tt_coin", "250"], ["set", "Level", "3"],
                        ["set", "PlayerName", "Robo", "--text"]):
            subprocess.run([vexo, "prefs", "--save", str(save)] + command, check=True,
                           stdout=subprocess.DEVNULL)
        out.append(save.read_bytes())
        other = pathlib.Path(scratch) / "other.db"
        with sqlite3.connect(other) as db:
            db.execute("CREATE TABLE t (a, b)")
            db.execute("INSERT INTO t VALUES (1, 'x')")
        out.append(other.read_bytes())
    return out


def write_corpus(target, inputs):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        if not old.name.startswith("regression-"):
            old.unlink()
    for data in inputs:
        data = data.encode() if isinstance(data, str) else data
        (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vexo", required=True, help="a built vexo, to make real saves")
    args = parser.parse_args()
    write_corpus("scene_check_fuzzer", scenes())
    write_corpus("scene_run_fuzzer", scenes())
    write_corpus("script_parse_fuzzer", scripts())
    write_corpus("fill_plan_fuzzer", fill_plans())
    write_corpus("settings_fuzzer", settings())
    write_corpus("build_list_fuzzer", build_lists())
    write_corpus("save_store_fuzzer", saves(args.vexo))


if __name__ == "__main__":
    main()
