#!/usr/bin/env python3
"""Tests of scripts/shift-input-frames on small scripts of its own: events and
the frames comments name move only from the given frame on, an inserted press
lands between the events around it, and a second run does not insert it
again."""
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "scripts", "shift-input-frames")
loader = importlib.machinery.SourceFileLoader("shift_input_frames", TOOL)
spec = importlib.util.spec_from_loader("shift_input_frames", loader)
shift = importlib.util.module_from_spec(spec)
loader.exec_module(shift)

SCRIPT = """# About 211: a dialog; from about 344 message 86 waits:
360 Enter
# The slots are saved; from about 399-410 message 76 waits (frame 420):
420 Enter
# From about 462 the launcher (the spot at (684, 569)):
500 Enter
600 Pointer 813 360  # moved at frame 600
"""


class ShiftInputFramesTest(unittest.TestCase):
    def test_moves_events_and_comment_frames_from_the_given_frame(self):
        cases = [
            # (first, delta, line, expected)
            (361, 100, "360 Enter", "360 Enter"),
            (361, 100, "420 Enter", "520 Enter"),
            (420, 100, "420 Enter", "520 Enter"),
            (361, -20, "420 Enter", "400 Enter"),
            (361, 100, "600 Pointer 813 360", "700 Pointer 813 360"),
            (361, 100, "  1070 T", "  1170 T"),
            (361, 100, "# about 344 then about 399-410", "# about 344 then about 499-510"),
            (361, 100, "# From about 462; frame 1070; frames 500", "# From about 562; frame 1170; frames 600"),
            (361, 100, "# at (684, 569), message 86, 450 frames later", "# at (684, 569), message 86, 450 frames later"),
            (361, 100, "700 Enter  # from 700", "800 Enter  # from 800"),
        ]
        for first, delta, line, expected in cases:
            with self.subTest(line=line, first=first, delta=delta):
                self.assertEqual(shift.shift_line(line, first, delta), expected)

    def test_inserted_press_goes_after_the_events_before_it(self):
        result = shift.shift_text(SCRIPT, 361, 100, (420, "Enter")).split("\n")
        events = [line for line in result if line and not line.startswith("#")]
        self.assertEqual(events[:3], ["360 Enter", "420 Enter", "520 Enter"])
        # The comment that leads into the moved press stays with it.
        self.assertTrue(result[result.index("520 Enter") - 1].startswith("# The slots are saved"))

    def test_a_press_before_every_event_goes_below_the_opening_comments(self):
        result = shift.shift_text(SCRIPT, 361, 100, (300, "Enter")).split("\n")
        self.assertEqual(result[0:3], [SCRIPT.split("\n")[0], "300 Enter", "360 Enter"])
        result = shift.shift_text("# only a comment\n", 361, 100, (300, "Enter"))
        self.assertEqual(result, "# only a comment\n300 Enter\n")

    def test_a_second_insert_of_the_same_press_changes_nothing(self):
        once = shift.shift_text(SCRIPT, 361, 100, (420, "Enter"))
        self.assertEqual(shift.shift_text(once, 100000, 0, (420, "Enter")), once)

    def test_files_are_rewritten_and_check_reports_a_change(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "run.input")
            with open(path, "w") as out:
                out.write(SCRIPT)
            quiet = io.StringIO()
            with contextlib.redirect_stderr(quiet):
                self.assertEqual(shift.main(["361", "100", "--check", path]), 1)
                with open(path) as kept:
                    self.assertEqual(kept.read(), SCRIPT)
                self.assertEqual(shift.main(["361", "100", "--insert", "420", "Enter", path]), 0)
                self.assertEqual(shift.main(["361", "0", "--check", path]), 0)
            # The coordinates left as written are named for a reader.
            self.assertIn("left as written: [684, 569]", quiet.getvalue())
            with open(path) as shifted:
                self.assertIn("520 Enter\n# From about 562", shifted.read())

    def test_bad_arguments_are_refused(self):
        quiet = io.StringIO()
        with contextlib.redirect_stderr(quiet):
            for args in (["361"], ["x", "1", "a.input"], ["361", "1", "--insert", "Enter"]):
                with self.subTest(args=args):
                    self.assertEqual(shift.main(args), 2)


if __name__ == "__main__":
    unittest.main()
