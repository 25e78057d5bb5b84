#!/usr/bin/env python3
# Which room may include which: the layers point down only (link and profile below the settings
# layer, the settings layer below the report and the window), the settings layer's rooms in the
# order fields, groups, documents, sequences, and in the window the pages include the kit and
# their own folder, never the shell or another page; the kit includes neither.
# Usage: rooms.py SOURCE_DIR. Prints each include that breaks a rule and exits 1 if any does.
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SETTINGS_ORDER = ["fields", "groups", "documents", "sequences"]


def layer_of(included):
    """The library an include names, by its path."""
    if included.startswith("settings/"):
        return "settings"
    if included.startswith("wizard/"):
        return "wizard"
    if included.startswith("zelvo/report/"):
        return "report"
    return None


def refusal(path, included):
    """Why `path` (relative to the source tree) may not include `included`; None if it may."""
    parts = path.parts
    target = layer_of(included)
    if parts[0] in ("link", "profile", "base") and target in ("settings", "wizard", "report"):
        return f"{parts[0]}/ sits below {target}/"
    if parts[0] == "settings":
        if target in ("wizard", "report"):
            return f"the settings layer sits below {target}/"
        if target == "settings" and len(parts) > 2:
            own, other = parts[1], included.split("/")[1]
            if own in SETTINGS_ORDER and other in SETTINGS_ORDER and \
                    SETTINGS_ORDER.index(other) > SETTINGS_ORDER.index(own):
                return f"settings/{own}/ sits below settings/{other}/"
    if parts[0] == "report" and target == "wizard":
        return "the report sits below the window"
    if parts[0] == "wizard" and target == "wizard" and len(parts) > 2:
        room, other = parts[1], included.split("/")
        if room == "kit" and other[1] in ("pages", "shell"):
            return f"the kit includes no {other[1]}"
        if room == "pages":
            if other[1] == "shell":
                return "a page includes the kit, never the shell"
            if other[1] == "pages" and other[2] != parts[2]:
                return f"a page includes no other page (pages/{other[2]}/)"
    return None


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    for folder in ("base", "link", "profile", "settings", "report", "wizard"):
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in (".h", ".cpp"):
                continue
            relative = file.relative_to(root)
            for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
                why = refusal(relative, included)
                if why:
                    faults.append(f"{relative}: #include \"{included}\": {why}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
