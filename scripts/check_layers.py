#!/usr/bin/env python3
"""Fails when a source includes from a layer it may not use, or when the layer
table of docs/architecture.md differs from the one here.

Each folder may include its own files and those of the layers its row names;
a layer's tests/ folder may also include the layer itself, the test helpers in
testing/ and what its row under TESTS adds. A row may also name files by their
path without the ending ("app/command_line" is app/command_line.h and .cpp):
those files follow their own row, not their folder's, and another row may name
them alone. A source follows the longest row that holds it.
"""
import pathlib
import re
import subprocess
import sys

# The program without a window: the command line and the write it asks for,
# which reach nothing of dialog/, and the few files of app/ they share.
WINDOWLESS = ["app/command_line", "app/console_voice", "app/exit_status", "app/folder_problem",
              "app/input_report", "app/toolkit_options", "app/write_command"]

LAYERS = {
    "app": ["session", "settings", "form", "tabletag", "dialog", "res", "platform"],
    **{stem: WINDOWLESS + ["session", "settings", "form", "tabletag", "res", "platform"] for stem in WINDOWLESS},
    "session": ["settings", "form", "tabletag", "res", "platform"],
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
    "bench": ["app", "session", "settings", "form", "tabletag", "dialog", "dialog/qt", "res", "platform", "testing"],
}

# What a layer's tests use beyond the layer and testing/.
TESTS = {
    "app": ["dialog/qt", "dialog/qt/tests"],  # the whole window on the real widgets
    "dialog/qt": ["res", "app/toolkit_options"],  # laid out from the program's own templates; Qt's options
    "res": ["platform"],  # the strings compared as the user reads them
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
ARCHITECTURE = "docs/architecture.md"


def owner(path, files=True):
    """The table's row that holds `path`, the longest first (only the folders'
    rows when not `files`); a layer's tests/ folder is a folder of its own,
    "LAYER/tests"."""
    pure = pathlib.PurePosixPath(path)
    stem = str(pure.with_suffix(""))
    if files and stem in LAYERS:
        return stem
    parts = pure.parts
    for n in range(len(parts) - 1, 0, -1):
        folder = "/".join(parts[:n])
        if folder in LAYERS:
            return folder + "/tests" if "tests" in parts[n:-1] else folder
    return None


def allowed(source):
    """The rows and files that `source` may include from; None outside the table."""
    row = owner(source)
    if row is None:
        return None
    layer = row.removesuffix("/tests")
    uses = [layer] + LAYERS[layer]
    if row != layer:
        uses += [row, "testing"] + TESTS.get(layer, [])
    return uses


def permitted(include, uses):
    """A file that follows a row of its own may still be included by all that
    may include its folder."""
    return include in uses or owner(include) in uses or owner(include, files=False) in uses


def documented_table(text):
    """The rows of the table under "## Layers": each first cell holds one or
    more rows' names in backticks, the second the names they may include."""
    section = text.split("## Layers", 1)[-1].split("\n## ", 1)[0]
    table = {}
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not cells[0].startswith("`"):
            continue
        uses = sorted(re.findall(r"`([^`]+)`", cells[1]))
        for name in re.findall(r"`([^`]+)`", cells[0]):
            table[name] = uses
    return table


def table_differences(root):
    path = root / ARCHITECTURE
    if not path.exists():
        return [f"{ARCHITECTURE} is missing: it holds the layer table"]
    documented = documented_table(path.read_text(encoding="utf-8"))
    checked = {row: sorted(uses) for row, uses in LAYERS.items()}
    lines = []
    for row in sorted(set(documented) | set(checked)):
        if documented.get(row) != checked.get(row):
            lines.append(f"{ARCHITECTURE}: the row of {row} says {documented.get(row)}, "
                         f"scripts/check_layers.py {checked.get(row)}")
    return lines


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    broken = table_differences(root)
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
