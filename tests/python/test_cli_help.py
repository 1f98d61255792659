"""The command line's help: `vorn3d help COMMAND` and `vorn3d COMMAND --help` describe every
option with an example, and the examples run as written."""
import os
import re
import shlex
import subprocess
import tempfile
import unittest

CLI = os.environ.get("VORN3D_CLI")
COMMANDS = ["settings", "format", "render", "contours", "register", "unregister"]
OPTION = re.compile(r"(?<![\w-])(--?[a-z][\w-]*)")


def examples(text):
    """The command lines of the help's Examples section."""
    return [line.strip() for line in text[text.index("\nExamples:\n") + 11:].split("\n")
            if line.strip()]


@unittest.skipUnless(CLI, "VORN3D_CLI names the vorn3d command line")
class CommandHelpTest(unittest.TestCase):
    def run_cli(self, *arguments, **options):
        return subprocess.run([CLI, *arguments], capture_output=True, text=True, check=False,
                              **options)

    def help_of(self, command):
        result = self.run_cli("help", command)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        return result.stdout

    def test_help_and_the_help_option_say_the_same(self):
        for command in COMMANDS:
            with self.subTest(command=command):
                text = self.help_of(command)
                self.assertTrue(text.startswith("usage: vorn3d"))
                if command != "settings":
                    for flag in ("--help", "-h"):
                        self.assertEqual(self.run_cli(command, flag).stdout, text)
        overview = self.run_cli("--help").stdout
        self.assertIn("vorn3d help COMMAND", overview)
        self.assertEqual(self.run_cli("help").stdout, overview)

    def test_every_option_of_the_usage_is_described_with_an_example(self):
        for command in COMMANDS:
            with self.subTest(command=command):
                usage, body = self.help_of(command).split("\n\n", 1)
                body = body[:body.index("\nExamples:")]
                # An entry: its line at indent 2, then its lines at the description column.
                entries = re.findall(r"^  (\S.*)\n((?: {24}.*\n)*)", body, re.MULTILINE)
                described = {OPTION.match(first).group(1) for first, _ in entries
                             if OPTION.match(first)}
                self.assertEqual(set(OPTION.findall(usage)) - described, set())
                for first, rest in entries:
                    self.assertIn("e.g. ", rest, f"{first} has no example")

    def test_every_option_of_the_overview_is_in_its_command_help(self):
        # The overview's synopsis of each command, up to the next one.
        overview = self.run_cli("--help").stdout.split("\n\n")[0]
        blocks = re.split(r"^(?:usage:| {6}) vorn3d ", overview, flags=re.MULTILINE)[1:]
        checked = set()
        for block in blocks:
            command = "settings" if block.startswith("[") else block.split()[0]
            if command not in COMMANDS:
                continue
            checked.add(command)
            with self.subTest(command=command):
                text = self.help_of(command)
                described = set(re.findall(r"^  (--?[a-z][\w-]*)", text, re.MULTILINE))
                missing = set(OPTION.findall(block)) - described
                self.assertEqual(missing, set(), f"vorn3d help {command} leaves these out: "
                                 "describe them in src/commands/CommandHelp.cpp")
        self.assertEqual(checked, {"settings", "format", "render", "contours", "register"})

    def test_the_examples_run_as_written(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, text in [("z.csv", "1,2,3\n2,4,3\n1,3,2\n"), ("x.csv", "0\n1\n2\n"),
                               ("y.csv", "0\n1\n2\n"),
                               ("curve.csv", "x,y,z\n0,0,0\n1,1,1\n2,1,0\n")]:
                with open(os.path.join(folder, name), "w") as out:
                    out.write(text)
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"))
            for command in COMMANDS:
                for example in examples(self.help_of(command)):
                    with self.subTest(example=example):
                        words = shlex.split(example)
                        self.assertEqual(words[0], "vorn3d")
                        result = self.run_cli(*words[1:], cwd=folder, env=env)
                        self.assertEqual(result.returncode, 0, result.stderr)
            for made in ("graph.json", "look.vornx", "z.png", "sample.png", "graph.pdf",
                         "lines.json"):
                self.assertTrue(os.path.getsize(os.path.join(folder, made)) > 0, made)

    def test_help_of_an_unknown_command_names_the_likely_one(self):
        result = self.run_cli("help", "rendr")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, "")
        self.assertIn("render", result.stderr)
        self.assertEqual(self.run_cli("help", "render", "contours").returncode, 2)

    def test_the_help_option_does_not_run_the_command(self):
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, XDG_DATA_HOME=folder)
            self.assertEqual(self.run_cli("register", "--help", env=env).returncode, 0)
            self.assertEqual(os.listdir(folder), [])
            self.assertEqual(self.run_cli("render", "--help", cwd=folder).returncode, 0)
            self.assertEqual(os.listdir(folder), [])


if __name__ == "__main__":
    unittest.main()
