#!/usr/bin/env python3
"""Fails when a source includes from a layer it may not use.

Each folder may include its own files and those of the layers its row names;
a layer's tests/ folder may also include the layer itself, the test helpers in
testing/ and what its row under TESTS adds. A folder is the longest one of
the table that holds the file.
"""
import pathlib
import re
import subprocess
import sys

LAYERS = {
    "app": ["settings", "form", "tabletag", "dialog", "res", "platform"],
    "settings": ["form", "tabletag", "platform"],
    "form": ["tabletag", "res", "platform"],
    "tabletag": ["platform"],
    "res": ["dialog/dialog_template.h"],
    "dialog": ["platform"],
    "dialog/qt": ["dialog", "platform"],
    "platform": [],
    "desktop": ["res", "dialog/qt"],
    "testing": ["settings", "form", "tabletag", "dialog", "dialog/qt", "res", "platform"],
    "fuzz": ["testing", "settings", "form", "tabletag", "dialog", "res", "platform"],
    # The benchmarks time the whole program, its window included.
    "bench": ["app", "settings", "form", "tabletag", "dialog", "dialog/qt", "res", "platform", "testing"],
}

# What a layer's tests use beyond the layer and testing/.
TESTS = {
    "app": ["dialog/qt", "dialog/qt/tests"],  # the whole window on the real widgets
    "dialog/qt": ["res"],  # the back end laid out from the program's own templates
    "res": ["platform"],  # the strings compared as the user reads them
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def owner(path):
    """The table's folder that holds `path`, the longest first; a layer's
    tests/ folder is a folder of its own, "LAYER/tests"."""
    parts = pathlib.PurePosixPath(path).parts
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in LAYERS:
            return folder + "/tests" if "tests" in parts[n:-1] else folder
    return None


def allowed(source):
    """The folders and files that `source` may include from; None outside the table."""
    folder = owner(source)
    if folder is None:
        return None
    layer = folder.removesuffix("/tests")
    uses = [layer] + LAYERS[layer]
    if folder != layer:
        uses += [folder, "testing"] + TESTS.get(layer, [])
    return uses


def permitted(include, uses):
    return include in uses or owner(include) in uses


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    broken = []
    for source in files:
        uses = allowed(source)
        if uses is None:
            continue
        text = (root / source).read_text(encoding="utf-8", errors="replace")
        for include in INCLUDE.findall(text):
            if "/" not in include:
                continue  # a file generated beside the source, such as a .moc
            if not permitted(include, uses):
                broken.append(f"{source}: includes {include}, outside {', '.join(uses)}")
    for line in broken:
        print(line, file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
