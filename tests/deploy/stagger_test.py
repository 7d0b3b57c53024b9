"""The role's staggered reboot times: stable per host, inside the window, and
in a form the program reads."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "deploy", "ansible",
                                "roles", "tovik", "filter_plugins"))
from ansible.errors import AnsibleFilterError  # noqa: E402
from tovik_time import clock_text, host_share, seconds_of_day, tovik_staggered_time  # noqa: E402


class StaggerTest(unittest.TestCase):
    def test_no_window_keeps_the_text_as_written(self):
        for text in ["6:00:00 AM", "18:30", " 7:05:00 pm ", "6"]:
            self.assertEqual(tovik_staggered_time(text, "host", 0), text)

    def test_each_host_lands_inside_the_window_and_keeps_its_time(self):
        names = [f"kiosk-{i:02d}" for i in range(200)]
        base = seconds_of_day("5:00:00 AM")
        offsets = []
        for name in names:
            text = tovik_staggered_time("5:00:00 AM", name, 900)
            self.assertEqual(text, tovik_staggered_time("5:00:00 AM", name, 900))
            offsets.append(seconds_of_day(text) - base)
        self.assertTrue(all(0 <= o < 900 for o in offsets), offsets)
        # 200 hosts over 900 s: spread, not bunched on a few seconds.
        self.assertGreater(len(set(offsets)), 150)

    def test_the_form_and_the_day_boundary(self):
        cases = [(0, "12:00:00 AM"), (59, "12:00:59 AM"), (43199, "11:59:59 AM"),
                 (43200, "12:00:00 PM"), (64800, "6:00:00 PM"), (86399, "11:59:59 PM")]
        for moment, want in cases:
            self.assertEqual(clock_text(moment), want)
            self.assertEqual(seconds_of_day(want), moment)
        # A share that carries past midnight wraps into the early morning.
        share = host_share("kiosk-07", 7200)
        self.assertEqual(tovik_staggered_time("11:00:00 PM", "kiosk-07", 7200),
                         clock_text((23 * 3600 + share) % 86400))

    def test_what_cannot_be_staggered_is_refused(self):
        for text in ["6:60:00 AM", "13:00:00 PM", "0:30:00 AM", "1/2/2003 6:00:00 AM", "noon"]:
            with self.assertRaises(AnsibleFilterError, msg=text):
                tovik_staggered_time(text, "host", 60)
        with self.assertRaises(AnsibleFilterError):
            tovik_staggered_time("6:00:00 AM", "host", 86400)


if __name__ == "__main__":
    unittest.main()
