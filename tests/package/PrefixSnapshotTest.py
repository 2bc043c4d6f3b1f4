#!/usr/bin/env python3
"""PrefixSnapshot.py on hives laid out as Wine 8 and Wine 10 write them: the
device classes Wine rewrites each session are left out under either layout,
and what a package leaves anywhere else still shows."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import PrefixSnapshot  # noqa: E402

HEADER = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n"


def link_value(target):
    data = target.encode("utf-16-le")
    return '"SymbolicLinkValue"=hex(6):' + ",".join("%02x" % b for b in data)


def machine_hive(control_set, driver_date, extra=""):
    """system.reg with the display class under CONTROL_SET, linked to as the
    current control set when it is not that itself."""
    keys = []
    if control_set != "CurrentControlSet":
        keys.append("[System\\\\CurrentControlSet] 1799123476\n#time=1dd9ccd9ab1c8ec\n#link\n" +
                    link_value("\\Registry\\Machine\\System\\" + control_set))
    base = "System\\\\%s\\\\Control\\\\Class\\\\{4d36e968-e325-11ce-bfc1-08002be10318}" % control_set
    keys.append("[%s] 1799123493\n#time=1dd9ccd9ab1d2a0\n\"Class\"=\"Display\"" % base)
    keys.append("[%s\\\\0000] 1799123493\n\"DriverDateData\"=hex:%s" % (base, driver_date))
    keys.append("[System\\\\%s\\\\Services\\\\Winedevice] 1799123476\n\"Start\"=dword:00000003" % control_set)
    if extra:
        keys.append(extra)
    return HEADER + "\n" + "\n\n".join(keys) + "\n"


def snapshot(hive):
    return PrefixSnapshot.registry_lines([("user.reg", "WINE REGISTRY Version 2\n"), ("system.reg", hive)])


class DeviceClasses(unittest.TestCase):
    def test_a_new_session_leaves_no_difference_under_either_layout(self):
        for control_set in ("CurrentControlSet", "ControlSet001"):
            with self.subTest(control_set=control_set):
                before = snapshot(machine_hive(control_set, "00,80,3e,d5"))
                after = snapshot(machine_hive(control_set, "00,c0,11,f2"))
                self.assertEqual(before, after)
                self.assertTrue(any("Winedevice" in line for line in before), before)

    def test_what_a_package_leaves_shows_under_either_layout(self):
        for control_set in ("CurrentControlSet", "ControlSet001"):
            with self.subTest(control_set=control_set):
                key = "[System\\\\%s\\\\Services\\\\QuarterWave] 1799123500\n\"Start\"=dword:00000002" % control_set
                before = snapshot(machine_hive(control_set, "00"))
                after = snapshot(machine_hive(control_set, "00", key))
                self.assertNotEqual(before, after)
                self.assertIn('"Start"=dword:00000002', after)

    def test_a_control_set_no_link_names_current_is_kept(self):
        # Only the set the current one leads to is Wine's to rewrite.
        extra = "[System\\\\ControlSet002\\\\Control\\\\Class\\\\{x}\\\\0000] 1\n\"DriverDateData\"=hex:01"
        self.assertIn('"DriverDateData"=hex:01', snapshot(machine_hive("ControlSet001", "00", extra)))


if __name__ == "__main__":
    unittest.main()
