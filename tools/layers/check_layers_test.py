#!/usr/bin/env python3
"""Tests of check_layers.py on a small tree of its own: an include against the
graph is caught, and the tree passes again without it."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

CMAKE = """
kx_module_dirs(high/part)
kx_module(low)
kx_module(mid DEPENDS low)  # a comment (DEPENDS high) is not read
kx_module(high DEPENDS mid)
kx_module(part DIR high/part DEPENDS low)
kx_program(high)
"""


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        self.write("CMakeLists.txt", CMAKE)
        self.write("low/Low.h", "#pragma once\n")
        self.write("mid/Mid.h", '#pragma once\n#include "low/Low.h"\n')
        self.write("high/High.cpp", '#include "mid/Mid.h"\n#include <vector>\n#include "Local.h"\n')
        self.write("high/Local.h", "#pragma once\n")
        self.write("high/part/Part.h", '#pragma once\n#include "low/Low.h"\n')
        self.write("tests/mid/support/MidFixture.h", '#pragma once\n#include "mid/Mid.h"\n')
        self.write("tests/high/HighTest.cpp", '#include "mid/support/MidFixture.h"\n#include "high/Local.h"\n')

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)

    def findings(self):
        return check_layers.check(self.root)

    def test_a_tree_that_follows_its_graph_passes(self):
        self.assertEqual(self.findings(), [])

    def test_an_upward_include_is_caught_and_passes_again_without_it(self):
        self.write("low/Low.cpp", '#include "low/Low.h"\n#include "high/Local.h"\n')
        self.assertEqual(self.findings(),
                         ['low/Low.cpp:2: low includes "high/Local.h" of high, which is not below it'])
        self.write("low/Low.cpp", '#include "low/Low.h"\n')
        self.assertEqual(self.findings(), [])

    def test_a_folder_that_is_a_library_of_its_own_is_not_its_parents(self):
        # high/part/ sits beside mid, not above it.
        self.write("high/part/Part.cpp", '#include "mid/Mid.h"\n')
        self.assertEqual(self.findings(),
                         ['high/part/Part.cpp:1: part includes "mid/Mid.h" of mid, which is not below it'])

    def test_a_folders_main_is_the_programs_entry(self):
        self.write("low/main.cpp", '#include "high/Local.h"\n')
        self.assertEqual(self.findings(), [])

    def test_a_test_may_not_reach_above_its_library_nor_its_support(self):
        self.write("tests/mid/MidTest.cpp", '#include "mid/Mid.h"\n#include "high/Local.h"\n')
        self.write("tests/low/LowTest.cpp", '#include "mid/support/MidFixture.h"\n')
        self.assertEqual(self.findings(), [
            'tests/low/LowTest.cpp:1: low includes "mid/support/MidFixture.h" of mid, which is not below it',
            'tests/mid/MidTest.cpp:2: mid includes "high/Local.h" of high, which is not below it',
        ])

    def test_a_cycle_and_an_unused_dependency_are_caught(self):
        self.write("CMakeLists.txt", CMAKE.replace("kx_module(low)", "kx_module(low DEPENDS high)"))
        findings = self.findings()
        self.assertIn("the library graph has a cycle", findings[0])
        self.assertIn("low depends on high but includes none of its headers", findings)


if __name__ == "__main__":
    unittest.main()
