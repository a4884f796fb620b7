#!/usr/bin/env python3
"""Tests of scripts/check-layers.py: it refuses an include that goes up or
sideways and lets every other one pass, on small trees of its own and on a copy
of this repository with one include broken on purpose. Run by .ci/run beside
the check itself; exits 1 when a test fails."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECK = os.path.join(REPO, "scripts", "check-layers.py")

# A tree with two folders beside each other above their parent's own files.
LAYERS = """\
base          base.h
mid
mid/left
beside mid/right
top
"""
FILES = {
    "include/mervox/base.h": "",
    "src/base/util.h": "",
    "src/mid/core.h": '#include "base/util.h"\n#include "mervox/base.h"\n',
    "src/mid/left/left.h": '#include "mid/core.h"\n',
    "src/mid/left/deep/inner.h": "",
    "src/mid/right/right.h": '#include "mid/core.h"\n#include "base/util.h"\n',
    "src/top/top.cc": '#include "mid/left/left.h"\n#include "mid/right/right.h"\n',
}


def run_check(root):
    """(exit status, stderr) of check-layers.py on root."""
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stderr


class Tree:
    """A temporary tree of files, removed on exit."""

    def __init__(self, layers, files):
        self.layers, self.files = layers, files

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="check-layers-")
        self.write("scripts/layers.txt", self.layers)
        for path, text in self.files.items():
            self.write(path, text)
        return self

    def __exit__(self, *unused):
        shutil.rmtree(self.root)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a", encoding="utf-8") as f:
            f.write(text)


class SmallTreeTest(unittest.TestCase):
    def test_the_tree_as_written_passes(self):
        with Tree(LAYERS, FILES) as tree:
            self.assertEqual(run_check(tree.root), (0, ""))

    def test_an_include_up_or_sideways_is_refused(self):
        cases = [
            # (file, include, what the fault says)
            ("src/mid/left/left.h", "mid/right/right.h", "mid/left includes mid/right, "
             "which scripts/layers.txt puts beside mid/left"),
            ("src/mid/right/right.h", "mid/left/left.h", "mid/right includes mid/left, "
             "which scripts/layers.txt puts beside mid/right"),
            # A subfolder of a folder beside belongs to that folder.
            ("src/mid/right/right.h", "mid/left/deep/inner.h", "mid/right includes mid/left,"),
            # A folder's own files sit below its listed subfolders.
            ("src/mid/core.h", "mid/left/left.h", "mid includes mid/left, "
             "which scripts/layers.txt puts above mid"),
            ("src/base/util.h", "top/top.cc", "base includes top,"),
            # A public header stands in the layer of its folder.
            ("include/mervox/base.h", "mid/core.h", "base includes mid,"),
        ]
        for path, target, fault in cases:
            with self.subTest(path=path, target=target):
                files = dict(FILES)
                files[path] = files.get(path, "") + f'#include "{target}"\n'
                with Tree(LAYERS, files) as tree:
                    status, errors = run_check(tree.root)
                self.assertEqual(status, 1)
                self.assertIn(f'{path}:', errors)
                self.assertIn(fault, errors)
                self.assertEqual(errors.count(" includes "), 1, errors)

    def test_the_summary_shows_the_folders_beside_each_other(self):
        files = dict(FILES)
        files["src/mid/left/left.h"] += '#include "mid/right/right.h"\n'
        with Tree(LAYERS, files) as tree:
            errors = run_check(tree.root)[1]
        self.assertIn("lowest first (| between folders beside each other): "
                      "base mid mid/left|mid/right top", errors)

    def test_a_beside_line_without_a_folder_before_it_is_refused(self):
        for layers, fault in [
            ("beside base base.h\nmid\nmid/left\nmid/right\ntop\n", "layers.txt:1: beside"),
            (LAYERS + "beside\n", "layers.txt:6: beside"),
        ]:
            with self.subTest(layers=layers):
                with Tree(layers, FILES) as tree:
                    status, errors = run_check(tree.root)
                self.assertEqual(status, 1)
                self.assertIn(fault, errors)


class RepositoryTest(unittest.TestCase):
    """The repository's own layers, on a copy of its src/ and include/."""

    def check_with(self, path, target):
        root = tempfile.mkdtemp(prefix="check-layers-")
        try:
            for folder in ("src", "include"):
                shutil.copytree(os.path.join(REPO, folder), os.path.join(root, folder))
            os.makedirs(os.path.join(root, "scripts"))
            shutil.copy(os.path.join(REPO, "scripts", "layers.txt"), os.path.join(root, "scripts"))
            with open(os.path.join(root, path), "a", encoding="utf-8") as f:
                f.write(f'#include "{target}"\n')
            return run_check(root)
        finally:
            shutil.rmtree(root)

    def test_the_backends_include_neither_each_other_nor_go_up(self):
        cases = [
            ("src/db/odbc/odbc_backend.cc", "db/sqlite/sqlite_backend.h",
             "db/odbc includes db/sqlite, which scripts/layers.txt puts beside db/odbc"),
            ("src/db/sqlite/sqlite_backend.cc", "db/odbc/odbc_backend.h",
             "db/sqlite includes db/odbc, which scripts/layers.txt puts beside db/sqlite"),
            ("src/db/sqlite_dialect/dialect.cc", "db/sqlite/sqlite_backend.h",
             "db/sqlite_dialect includes db/sqlite, which scripts/layers.txt puts above"),
            ("src/db/connection.cc", "db/sqlite_dialect/dialect.h",
             "db includes db/sqlite_dialect, which scripts/layers.txt puts above db"),
        ]
        for path, target, fault in cases:
            with self.subTest(path=path, target=target):
                status, errors = self.check_with(path, target)
                self.assertEqual(status, 1)
                self.assertIn(fault, errors)
                self.assertEqual(errors.count(" includes "), 1, errors)

    def test_both_backends_may_include_the_dialect(self):
        for path in ("src/db/odbc/odbc_backend.cc", "src/db/sqlite/sqlite_backend.cc"):
            with self.subTest(path=path):
                self.assertEqual(self.check_with(path, "db/sqlite_dialect/dialect.h")[0], 0)


if __name__ == "__main__":
    unittest.main()
