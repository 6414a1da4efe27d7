#!/usr/bin/env python3
"""vexo sim's report pages in a real browser: headless Chromium opens report.html and
compare.html from files, every chart of the rendered page has its data marks, and a
screenshot of the report is not blank. Exits 77 (skipped) when Chromium is not installed."""

import argparse
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from png_read import png_rows  # noqa: E402

SKIP = 77


def chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def browser(program, *args):
    # Root in a container has no user namespace for Chromium's sandbox.
    command = [program, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
               *args]
    return subprocess.run(command, capture_output=True, text=True, timeout=120, check=False)


def check_marks(program, page, failures):
    dom = browser(program, "--dump-dom", page.as_uri())
    if dom.returncode != 0 or "<svg" not in dom.stdout:
        failures.append(f"{page.name}: the browser rendered no page: {dom.stderr[-400:]}")
        return 0
    charts = re.findall(r"<svg\b.*?</svg>", dom.stdout, re.S)
    for chart in charts:
        title = re.search(r'class="chart-title">([^<]*)<', chart)
        marks = len(re.findall(r'class="mark"', chart))
        if marks == 0:
            failures.append(f"{page.name}: chart \"{title.group(1) if title else '?'}\" has no data marks")
    return len(charts)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vexo", required=True)
    parser.add_argument("--scratch", required=True)
    args = parser.parse_args()
    program = chromium()
    if not program:
        print("chromium is not installed (scripts/install-deps.sh installs it): skipped")
        return SKIP
    scratch = Path(args.scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    for name, seed in (("a", "3"), ("b", "4")):
        run = subprocess.run([args.vexo, "sim", "--players", "6", "--levels", "2", "--jobs", "2",
                              "--seed", seed, "--quiet", "--out", str(scratch / name)],
                             capture_output=True, text=True, timeout=300, check=False)
        if run.returncode != 0:
            print(f"vexo sim failed: {run.stderr}")
            return 1
    compare = subprocess.run([args.vexo, "sim", "compare", str(scratch / "a"), str(scratch / "b"),
                              "--out", str(scratch / "compare")],
                             capture_output=True, text=True, timeout=300, check=False)
    if compare.returncode != 0:
        print(f"vexo sim compare failed: {compare.stderr}")
        return 1

    failures = []
    report = (scratch / "a" / "report.html").resolve()
    charts = check_marks(program, report, failures)
    if charts < 8:
        failures.append(f"report.html: {charts} charts rendered, expected 8 or more")
    if check_marks(program, (scratch / "compare" / "compare.html").resolve(), failures) < 4:
        failures.append("compare.html: fewer than 4 charts rendered")

    shot = scratch / "report.png"
    browser(program, f"--screenshot={shot}", "--window-size=1280,2400", report.as_uri())
    if not shot.exists():
        failures.append("no screenshot was taken")
    else:
        width, height, channels, rows = png_rows(shot)
        colours, inked = set(), 0
        for row in rows[::8]:
            for x in range(0, width * channels, channels * 8):
                pixel = row[x:x + 3]
                colours.add(pixel)
                inked += pixel != rows[0][x:x + 3] and pixel != b"\xff\xff\xff"
        if len(colours) < 20 or inked < 500:
            failures.append(f"the screenshot looks blank: {len(colours)} colours, "
                            f"{inked} sampled pixels off the background")
    for failure in failures:
        print(failure)
    print(f"{charts} charts in report.html, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
