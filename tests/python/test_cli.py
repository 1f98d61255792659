"""The vorn3d command line's --set and get."""
import os
import subprocess
import unittest

CLI = os.environ.get("VORN3D_CLI")


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class CommandLineTest(unittest.TestCase):
    def run_cli(self, *arguments):
        return subprocess.run([CLI, *arguments], capture_output=True, text=True, check=False)

    def test_settings_are_applied_in_order_and_read_back(self):
        result = self.run_cli("--set", "ViewLatitude=30", "--set", "Plots(1).Style=4",
                              "--set", "Plots(1).Style=vornSurfaceLine", "--set", "Caption=Time",
                              "get", "ViewLatitude", "Plots(1).Style", "Caption", "Plots(1)")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), ["30", "6", "Time", "Plot-1"])

    def test_automation_errors_are_printed_with_their_scode(self):
        result = self.run_cli("--set", "TrackMode=2")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.strip(), "error 0x800A0005: Value not in enumeration.")
        result = self.run_cli("--set", "Axes(1).Caption=Time")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.strip(),
                         "error 0x800A01BD: VornAxis3D.Caption is not available yet")

    def test_malformed_settings_are_refused(self):
        result = self.run_cli("--set", "Plots(1.Style=4")
        self.assertEqual(result.returncode, 2)
        self.assertTrue(result.stderr.startswith("error: invalid path"), result.stderr)


if __name__ == "__main__":
    unittest.main()
