#!/usr/bin/env python3
"""Runs the built program in a real window and checks what it drew.

  window_run.py --vexo PATH --scratch DIR x11     under xvfb-run: play in an X window, and
                                                  a screenshot there
  window_run.py --vexo PATH --scratch DIR menu    `vexo run --screenshot` of a script that
                                                  ends on the main menu (offscreen driver)

Exits 77 (ctest's skip) with the reason when xvfb-run is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from png_read import png_rows  # noqa: E402

SKIP = 77
TIMEOUT_SECONDS = 240


def png_pixels(path: Path) -> tuple[int, int, list[bytes]]:
    """Width, height and the RGB of every pixel of an 8-bit RGB or RGBA PNG."""
    width, height, pixel, rows = png_rows(path)
    return width, height, [bytes(r[i:i + 3]) for r in rows for i in range(0, width * pixel, pixel)]


def colours_in(path: Path) -> int:
    _, _, pixels = png_pixels(path)
    return len(set(pixels))


def run(argv: list[str], env: dict[str, str], cwd: Path) -> subprocess.CompletedProcess:
    print("$", " ".join(argv), flush=True)
    result = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            errors="replace", timeout=TIMEOUT_SECONDS)
    if result.returncode != 0:
        sys.exit(f"exited with {result.returncode}:\n{result.stderr}\n{result.stdout}")
    return result


def expect_picture(path: Path) -> None:
    if not path.is_file():
        sys.exit(f"no screenshot at {path}")
    colours = colours_in(path)
    if colours < 2:
        sys.exit(f"{path} is one colour: nothing was drawn")
    print(f"{path}: {colours} colours")


def check_x11(vexo: str, scratch: Path, env: dict[str, str]) -> None:
    xvfb_run = shutil.which("xvfb-run")
    if not xvfb_run:
        print("SKIPPED: xvfb-run is missing (install the xvfb package: scripts/install-deps.sh)")
        sys.exit(SKIP)
    # SDL picks the X11 driver from the DISPLAY that xvfb-run sets.
    env.pop("SDL_VIDEODRIVER", None)
    x = [xvfb_run, "-a", "-s", "-screen 0 1280x720x24"]
    played = run(x + [vexo, "play", "--window", "--autopilot", "--fast", "--seconds", "5",
                      "--save", ":memory:"], env, scratch)
    if "\nAutopilot\n" not in played.stdout or "playing headless" in played.stderr:
        sys.exit(f"the run in the X window shows no autopilot summary:\n{played.stderr}\n"
                 f"{played.stdout}")
    shot = scratch / "x11.png"
    shot.unlink(missing_ok=True)
    run(x + [vexo, "play", "--window", "--frames", "30", "--size", "640x360", "--screenshot",
             str(shot), "--save", ":memory:"], env, scratch)
    expect_picture(shot)


def check_menu(vexo: str, source_dir: Path, scratch: Path, env: dict[str, str]) -> None:
    script = scratch / "to_main_menu.vexo"
    script.write_text("# The start-up scene, its policy accepted, gives way to the main menu.\n"
                      "scene Startup\n"
                      "press /Canvas/PolicyPanel/Accept\n"
                      "wait 10\n"
                      "expect scene MainMenu\n")
    shot = scratch / "main_menu.png"
    shot.unlink(missing_ok=True)
    run([vexo, "run", "--script", str(script), "--frames", "2", "--screenshot", str(shot)], env,
        source_dir)
    expect_picture(shot)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--vexo", required=True)
    parser.add_argument("--source-dir", required=True, type=Path)
    parser.add_argument("--scratch", required=True, type=Path)
    parser.add_argument("check", choices=["x11", "menu"])
    args = parser.parse_args()
    args.scratch.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, VEXO_DATA_DIR=str(args.source_dir))
    # Never the developer's own desktop: the window would wait for a person.
    for desktop in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(desktop, None)
    # No sound card needed: the window's sounds go nowhere.
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    if args.check == "x11":
        check_x11(args.vexo, args.scratch, env)
    else:
        check_menu(args.vexo, args.source_dir, args.scratch, env)


if __name__ == "__main__":
    main()
