#!/usr/bin/env python3
"""Tests of check_links.py on a small tree of its own: a link to a missing
file, picture or heading is caught, and the tree passes again once it is
mended."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402

README = """# Sample

See [the guide](docs/guide.md), its [set-up](docs/guide.md#set-up-on-debian)
and [this page's options](#the-options).

![The menu](docs/pictures/menu.png)

## The options

[home](https://example.org/missing.md) and <mailto:someone@example.org> are
not followed; neither is `[code](docs/none.md)`.

```
[fenced](docs/none.md)
```

[ref]: tools/
"""

GUIDE = """# Guide

- [the README](../README.md#sample)

## Set-up on Debian

## `tools/layers/`

## Notes

## Notes
"""


class CheckLinksTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        self.write("README.md", README)
        self.write("docs/guide.md", GUIDE)
        self.write("docs/pictures/menu.png", "")
        self.write("tools/layers/check.py", "")

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)

    def append(self, path, text):
        with open(os.path.join(self.root, path), "a", encoding="utf-8") as file:
            file.write(text)

    def findings(self):
        return check_links.check(self.root)

    def test_a_tree_whose_links_all_hold_passes(self):
        self.assertEqual(self.findings(), [])

    def test_a_missing_page_is_caught_and_passes_again_once_written(self):
        self.append("docs/guide.md", "\nMore in [formats](formats.md).\n")
        self.assertEqual(self.findings(), ["docs/guide.md:13: formats.md names no file"])
        self.write("docs/formats.md", "# Formats\n")
        self.assertEqual(self.findings(), [])

    def test_a_missing_picture_is_caught(self):
        os.remove(os.path.join(self.root, "docs/pictures/menu.png"))
        self.assertEqual(self.findings(), ["README.md:6: docs/pictures/menu.png names no file"])

    def test_an_anchor_must_name_a_heading_of_its_page(self):
        cases = [
            ("[a](docs/guide.md#set-up)", "docs/guide.md#set-up names no heading of docs/guide.md"),
            ("[b](#options)", "#options names no heading of README.md"),
            ("[c](docs/guide.md#notes-2)", "docs/guide.md#notes-2 names no heading of docs/guide.md"),
        ]
        for link, finding in cases:
            with self.subTest(link=link):
                self.write("README.md", README + "\n" + link + "\n")
                self.assertEqual(self.findings(), [f"README.md:{README.count(chr(10)) + 2}: {finding}"])

    def test_headings_with_code_and_repeats_have_the_renderers_anchors(self):
        self.append("README.md", "\n[a](docs/guide.md#toolslayers) [b](docs/guide.md#notes-1)\n")
        self.assertEqual(self.findings(), [])

    def test_a_link_out_of_the_tree_is_caught_even_to_a_file_that_exists(self):
        with tempfile.NamedTemporaryFile(dir=os.path.dirname(self.root), suffix=".md") as outside:
            link = "../../" + os.path.basename(outside.name)
            self.append("docs/guide.md", f"\n[outside]({link})\n")
            self.assertEqual(self.findings(), [f"docs/guide.md:13: {link} leads outside the tree"])

    def test_reference_definitions_and_html_pictures_are_checked(self):
        self.append("README.md", '\n[gone]: docs/gone.md\n<img src="docs/pictures/gone.png">\n')
        lines = README.count("\n")
        self.assertEqual(self.findings(), [
            f"README.md:{lines + 2}: docs/gone.md names no file",
            f"README.md:{lines + 3}: docs/pictures/gone.png names no file",
        ])

    def test_the_command_names_its_findings_and_exits_1_on_one(self):
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            self.assertEqual(check_links.main(["--root", self.root]), 0)
        self.assertEqual(printed.getvalue(), "")
        os.remove(os.path.join(self.root, "docs/guide.md"))
        with contextlib.redirect_stdout(printed):
            self.assertEqual(check_links.main(["--root", self.root]), 1)
        self.assertIn("README.md:3: docs/guide.md names no file\n", printed.getvalue())


if __name__ == "__main__":
    unittest.main()
