#!/usr/bin/env python3
"""Checks that no folder of src/ includes a header of a folder above it.

The order of the folders, lowest first, and the folder each public header of
include/mervox/ belongs to are declared in scripts/layers.txt. Every #include of
src/ and include/mervox/ that names a header of this repository is checked; a
file of a folder may include its own folder and the folders below it, never a
folder above it or one that layers.txt puts beside it (on its level). Lists
each include that goes up or sideways, and each file or public header that
layers.txt places nowhere; exits 1 when there is any.

Usage: check-layers.py [ROOT]; ROOT is the tree to check (the repository by
default; scripts/check-layers-test.py gives trees of its own).
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LAYERS = "scripts/layers.txt"
SOURCE_SUFFIXES = (".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def files_under(top):
    """The source files under top (relative to ROOT), sorted."""
    found = []
    for folder, dirs, names in os.walk(os.path.join(ROOT, top)):
        dirs.sort()
        found += [
            os.path.relpath(os.path.join(folder, n), ROOT)
            for n in sorted(names)
            if n.endswith(SOURCE_SUFFIXES)
        ]
    return found


def read_layers(faults):
    """The folders lowest first, {folder: its level}, and {public header
    pattern: folder}. A line "beside FOLDER ..." puts FOLDER on the level of
    the folder listed before it."""
    folders, levels, patterns = [], {}, {}
    with open(os.path.join(ROOT, LAYERS), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            beside = words[0] == "beside"
            if beside:
                words = words[1:]
                if not words or not folders:
                    faults.append(f"{LAYERS}:{number}: beside needs a folder, after another")
                    continue
            folder = words[0].strip("/")
            if folder in folders:
                faults.append(f"{LAYERS}:{number}: {folder} is listed twice")
                continue
            level = levels[folders[-1]] + (0 if beside else 1) if folders else 0
            folders.append(folder)
            levels[folder] = level
            if not os.path.isdir(os.path.join(ROOT, "src", folder)):
                faults.append(f"{LAYERS}:{number}: src/{folder} does not exist")
            for pattern in words[1:]:
                if pattern in patterns:
                    faults.append(f"{LAYERS}:{number}: {pattern} is given twice")
                    continue
                patterns[pattern] = folder
    return folders, levels, patterns


def public_owners(patterns, faults):
    """{path of a public header: the folder it belongs to}."""
    owners, used = {}, set()
    for path in files_under("include/mervox"):
        name = os.path.relpath(path, "include/mervox")
        matches = [p for p in patterns if p == name or (p.endswith("/") and name.startswith(p))]
        used.update(matches)
        if len(matches) != 1:
            given = " and ".join(patterns[p] for p in matches) or "no folder"
            faults.append(f"{path}: {LAYERS} gives it to {given}; give it to one folder")
        else:
            owners[path] = patterns[matches[0]]
    for pattern in sorted(set(patterns) - used):
        faults.append(f"{LAYERS}: {pattern} names no header of include/mervox/")
    return owners


def source_folder(path, folders):
    """The listed folder that holds path (of src/): the longest listed prefix."""
    inside = os.path.relpath(path, "src")
    held = [f for f in folders if inside.startswith(f + "/")]
    return max(held, key=len) if held else None


def resolve(path, quote, target):
    """The repository file an include names, relative to ROOT, or None."""
    places = [os.path.dirname(path)] if quote == '"' else []
    for place in places + ["include", "src"]:
        candidate = os.path.normpath(os.path.join(place, target))
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def main():
    faults = []
    folders, level, patterns = read_layers(faults)
    owners = public_owners(patterns, faults)

    def folder_of(path):
        return owners.get(path) if path.startswith("include/") else source_folder(path, folders)

    files = files_under("src") + files_under("include/mervox")
    for path in files:
        folder = folder_of(path)
        if folder is None:
            if path.startswith("src/"):
                faults.append(f"{path}: its folder is not in {LAYERS}")
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                target = m and resolve(path, m.group(1), m.group(2))
                used = target and folder_of(target)
                if used and used != folder and level[used] >= level[folder]:
                    written = line.strip()
                    where = "above" if level[used] > level[folder] else "beside"
                    faults.append(
                        f"{path}:{number}: {written}: {folder} includes {used},"
                        f" which {LAYERS} puts {where} {folder}"
                    )
    if faults:
        groups = []  # the folders of each level
        for f in folders:
            if groups and level[f] == level[groups[-1][0]]:
                groups[-1].append(f)
            else:
                groups.append([f])
        print("\n".join(faults), file=sys.stderr)
        print(f"check-layers: faults: {len(faults)}; the layers, lowest first"
              f" (| between folders beside each other): "
              f"{' '.join('|'.join(g) for g in groups)}", file=sys.stderr)
        return 1
    print(f"check-layers: {len(files)} files, no folder includes one above or beside it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
