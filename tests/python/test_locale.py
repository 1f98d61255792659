"""The command line and the viewer format in the user's locale; the Python module leaves the
locale to its host."""
import os
import subprocess
import sys
import tempfile
import unittest

CLI = os.environ.get("VORN3D_CLI")
VIEWER = os.path.join(os.path.dirname(CLI), "vorn3d-view") if CLI else None
GERMAN = "de_DE.UTF-8"


def compiled_locale(directory):
    """A German locale compiled into directory (for LOCPATH), or None without localedef."""
    try:
        made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                               os.path.join(directory, GERMAN)],
                              capture_output=True, check=False)
    except FileNotFoundError:
        return None
    return directory if os.path.isdir(os.path.join(directory, GERMAN)) else None


class LocaleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.locales = compiled_locale(cls.directory.name)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def environment(self, language):
        if not self.locales:
            self.skipTest("localedef (Debian package locales) is needed")
        env = dict(os.environ, LOCPATH=self.locales, LC_ALL=language)
        env.pop("LANGUAGE", None)
        return env

    @unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
    def test_the_command_line_formats_in_the_users_locale(self):
        cases = [
            (GERMAN, ["0.00", "1.5", "-1234.5"], ["1,50", "-1234,50"]),
            (GERMAN, ["dddd d mmmm yyyy", "35438.5"], ["Mittwoch 8 Januar 1997"]),
            (GERMAN, ["ddd d mmm", "35497"], ["Sa 8 Mär"]),
            ("C", ["0.00", "1.5"], ["1.50"]),
            ("C", ["dddd d mmmm yyyy", "35438.5"], ["Wednesday 8 January 1997"]),
        ]
        for language, arguments, expected in cases:
            with self.subTest(language=language, arguments=arguments):
                result = subprocess.run([CLI, "format", *arguments], capture_output=True,
                                        text=True, encoding="utf-8", check=False,
                                        env=self.environment(language))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines(), expected)

    @unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
    def test_values_read_and_printed_by_the_command_line_stay_in_one_notation(self):
        # Settings are read and printed as scripts write them, whatever the locale, and the
        # saved graph reads back in another.
        with tempfile.TemporaryDirectory() as directory:
            saved = os.path.join(directory, "graph.json")
            result = subprocess.run(
                [CLI, "--set", "ViewDistance=2.5", "--save", saved, "get", "ViewDistance"],
                capture_output=True, text=True, check=False, env=self.environment(GERMAN))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.splitlines(), ["2.5"])
            again = subprocess.run([CLI, "--load", saved, "get", "ViewDistance"],
                                   capture_output=True, text=True, check=False,
                                   env=self.environment("C"))
            self.assertEqual(again.stdout.splitlines(), ["2.5"], again.stderr)

    @unittest.skipUnless(VIEWER and os.path.exists(VIEWER), "the viewer vorn3d-view is needed")
    def test_the_viewer_labels_axes_in_the_users_locale(self):
        # The same window drawn under German and under C: only labels with a decimal point or a
        # day name may differ between the two.
        cases = [
            ("Axes(3).FormatString=0", False),
            ("Axes(3).FormatString=0.00", True),
            ("Axes(1).FormatString=dddd", True),
        ]
        with tempfile.TemporaryDirectory() as directory:
            for setting, differs in cases:
                with self.subTest(setting=setting):
                    shots = [self.viewer_screenshot(directory, setting, language)
                             for language in (GERMAN, "C")]
                    self.assertEqual(shots[0] != shots[1], differs)

    def viewer_screenshot(self, directory, setting, language):
        path = os.path.join(directory, "view.png")
        env = dict(self.environment(language), QT_QPA_PLATFORM="offscreen")
        result = subprocess.run([VIEWER, "--set", setting, "--screenshot", path],
                                capture_output=True, text=True, check=False, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(path, "rb") as shot:
            return shot.read()

    def test_the_module_keeps_the_locale_its_host_chose(self):
        script = (
            "import locale, vorn3d\n"
            "graph = vorn3d.Graph()\n"
            "graph.image(40, 30)\n"
            "print(locale.setlocale(locale.LC_NUMERIC))\n"
            "locale.setlocale(locale.LC_ALL, '')\n"
            "graph.image(40, 30)\n"
            "print(locale.setlocale(locale.LC_NUMERIC))\n")
        result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                                check=False, env=self.environment(GERMAN))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), ["C", GERMAN])


if __name__ == "__main__":
    unittest.main()
