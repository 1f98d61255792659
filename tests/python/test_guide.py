"""The user guide's examples run as written: every Python and shell block of docs/guide.md, in
order, in one folder, as a reader would paste them."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
GUIDE = os.path.join(ROOT, "docs", "guide.md")
LIBRARY = os.environ.get("VORN3D_LIBRARY")
BLOCK = re.compile(r"^```(\w+)\n(.*?)^```$", re.MULTILINE | re.DOTALL)
RUNNERS = {"python": [sys.executable, "-"], "sh": ["bash", "-e", "-u", "-o", "pipefail", "-s"]}


def blocks(text):
    """(language, line number, code) of every fenced block."""
    for match in BLOCK.finditer(text):
        yield match.group(1), text.count("\n", 0, match.start()) + 1, match.group(2)


def program_folder(folder):
    """A folder with `vorn3d` and `vorn3d-view` as the shell examples call them."""
    programs = os.path.join(folder, "bin")
    os.mkdir(programs)
    cli = os.environ["VORN3D_CLI"]
    viewer = os.path.join(os.path.dirname(cli), "vorn3d-view")
    for name, target in (("vorn3d", cli), ("vorn3d-view", viewer)):
        if os.path.exists(target):
            os.symlink(target, os.path.join(programs, name))
    return programs


def run_example(runner, code, work, env):
    """Runs one example in a process group of its own; an example that overruns its time is
    ended with everything it started (a server in the background too), so none outlives it."""
    if runner is RUNNERS["sh"] and "VORN_PRELOAD_WITHOUT_SANITIZERS" in env:
        # The sanitized suite's interpreter preloads the sanitizer runtimes; the shell's other
        # programs (curl) must not get them.
        env = dict(env, LD_PRELOAD=env["VORN_PRELOAD_WITHOUT_SANITIZERS"])
    with subprocess.Popen(runner, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, cwd=work, env=env, text=True,
                          start_new_session=True) as process:
        try:
            stdout, stderr = process.communicate(code, timeout=120)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            stdout, stderr = process.communicate()
            stderr += "\n(ended after 120 s)"
        return subprocess.CompletedProcess(runner, process.returncode, stdout, stderr)


class GuideExamplesTest(unittest.TestCase):
    def test_every_python_and_shell_example_runs(self):
        with open(GUIDE, encoding="utf-8") as guide:
            examples = [b for b in blocks(guide.read()) if b[0] in RUNNERS]
        self.assertGreater(len({language for language, _, _ in examples}), 1)
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ)
            env["PATH"] = program_folder(folder) + os.pathsep + env["PATH"]
            env["QT_QPA_PLATFORM"] = "offscreen"
            work = os.path.join(folder, "work")
            os.mkdir(work)
            for language, line, code in examples:
                with self.subTest(example=f"guide.md:{line} ({language})"):
                    result = run_example(RUNNERS[language], code, work, env)
                    self.assertEqual(result.returncode, 0,
                                     f"guide.md:{line}\n{result.stdout}\n{result.stderr}")
            made = set(os.listdir(work))
        # The examples make the files they say they make.
        for name in ("bump.png", "z.png", "contours.png", "graph.vorn", "look.vornx",
                     "graph.svg", "hill.json", "page.pdf"):
            self.assertIn(name, made)


    @unittest.skipUnless(LIBRARY and shutil.which("c++"), "VORN3D_LIBRARY names libvorn3d")
    def test_the_cpp_program_compiles_and_draws(self):
        with open(GUIDE, encoding="utf-8") as guide:
            programs = [code for language, _, code in blocks(guide.read())
                        if language == "cpp" and "int main" in code]
        self.assertEqual(len(programs), 1)
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "graph.cpp")
            with open(source, "w") as out:
                out.write(programs[0])
            library_dir = os.path.dirname(LIBRARY)
            build = subprocess.run(
                ["c++", "-std=c++20", "-I", os.path.join(ROOT, "include"), "-I",
                 os.path.join(ROOT, "src"), source, "-L", library_dir, "-lvorn3d",
                 f"-Wl,-rpath,{library_dir}", "-o", os.path.join(folder, "graph")],
                capture_output=True, text=True)
            self.assertEqual(build.returncode, 0, build.stderr)
            run = subprocess.run([os.path.join(folder, "graph")], cwd=folder,
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(os.path.join(folder, "graph.png"), "rb") as image:
                self.assertEqual(image.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    unittest.main()
