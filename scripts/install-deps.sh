#!/usr/bin/env bash
# Installs the Debian packages the build, its checks and the desktop window need, only
# those that are missing. The package lists are refreshed first, since a fresh machine's
# may be empty or stale. Without root and without sudo it names what to install and stops.
set -euo pipefail

packages=(
    # the build and its tests
    g++ cmake ninja-build make pkg-config python3
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev nlohmann-json3-dev libcli11-dev libfmt-dev
    # the format and lint checks
    clang-format clang-tidy
    # the fuzzers: clang with libFuzzer and the sanitizer runtimes
    clang-14 libclang-rt-14-dev
    # the desktop window, and a virtual display to test it on
    libsdl2-dev libepoxy-dev libsdl2-ttf-dev libpng-dev fonts-dejavu-core xvfb xauth
    # Mesa's software renderer, which draws the window with no GPU (and offscreen in tests)
    libgl1-mesa-dri libegl-mesa0 libglx-mesa0
    # vexo sim's report opened in a real browser, and its shards run under GNU parallel
    chromium parallel
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps: missing packages: ${missing[*]}; as root, run:" \
            "apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi

echo "install-deps: installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y "${missing[@]}"
