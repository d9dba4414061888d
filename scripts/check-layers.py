#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder its own folder does
not build on (cmake/layers.txt): an include that points up the layers."""
import re
import subprocess
import sys
from pathlib import Path

top = Path(__file__).resolve().parent.parent
builds_on = {}
for line in (top / "cmake/layers.txt").read_text().splitlines():
    line = line.split("#", 1)[0].strip()
    if line:
        folder, _, below = line.partition(":")
        builds_on[folder.strip()] = below.split()


def reach(folder, path=()):
    if folder in path:
        sys.exit("cmake/layers.txt: a circle: " + " -> ".join(path + (folder,)))
    found = {folder}
    for below in builds_on[folder]:
        found |= reach(below, path + (folder,))
    return found


def folder_of(path):
    parts = Path(path).parts
    for depth in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:depth])
        if candidate in builds_on:
            return candidate
    return None


reachable = {folder: reach(folder) for folder in builds_on}
top_folders = {folder.split("/")[0] for folder in builds_on}
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=top, capture_output=True, text=True,
                       check=True).stdout.split()
faults = []
for path in files:
    own = folder_of(path)
    if own is None:
        faults.append(f"{path}: its folder is not in cmake/layers.txt")
        continue
    for header in include.findall((top / path).read_text(encoding="utf-8")):
        beside = ((top / path).parent / header).resolve()
        if beside.is_file() and beside.is_relative_to(top):
            # A path from the file's own folder reaches the same layers.
            header = beside.relative_to(top).as_posix()
        elif header.split("/")[0] not in top_folders:
            continue  # outside the project
        target = folder_of(header)
        if target is None or target not in reachable[own]:
            faults.append(f"{path}: includes \"{header}\", but {own}/ does not build on {target or 'its folder'}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
