"""The include-graph check of scripts/check-include-graph on small source trees and on src/."""
import os
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "scripts", "check-include-graph")


class IncludeGraphTest(unittest.TestCase):
    def check(self, files, layers=None):
        """Runs the check on a tree of {path: text}, with VORN_LAYERS when `layers` is given."""
        with tempfile.TemporaryDirectory() as src:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
                with open(os.path.join(src, path), "w") as file:
                    file.write(text)
            if layers is not None:
                with open(os.path.join(src, "CMakeLists.txt"), "w") as file:
                    file.write("set(VORN_LAYERS %s)\n" % " ".join(layers))
            return subprocess.run(["/usr/bin/python3", CHECK, src], capture_output=True,
                                  text=True, check=False)

    def test_trees_are_judged_by_their_folder_includes(self):
        cases = [
            # (what, files, layers, passes, words the report must contain)
            ("layers in order", {"low/A.h": "", "high/B.cpp": '#include "low/A.h"\n'},
             ["low", "high"], True, ["no cycle"]),
            ("includes of the own folder and of system headers",
             {"low/A.h": '#include "low/B.h"\n#include <vector>\n', "low/B.h": ""},
             ["low"], True, ["no cycle"]),
            ("a cycle of two folders", {"a/A.h": '#include "b/B.h"\n', "b/B.h": '#include "a/A.h"\n'},
             None, False, ["cycle", "a -> b (a/A.h)", "b -> a (b/B.h)"]),
            ("a cycle through a nested file and three folders",
             {"a/x/A.cpp": '#include "b/B.h"\n', "b/B.h": '#include "c/C.h"\n',
              "c/C.h": '  #  include "a/A.h"\n'},
             None, False, ["cycle", "a/x/A.cpp", "c -> a"]),
            ("an include of a higher layer without a cycle",
             {"low/A.cpp": '#include "high/B.h"\n', "high/B.h": ""},
             ["low", "high"], False, ["low/A.cpp includes high/", "the low layer"]),
            ("OpenGL in a painter and in the platform",
             {"render/P.cpp": "#include <GL/gl.h>\n", "platform/C.cpp": "#include <EGL/egl.h>\n"},
             None, True, ["no cycle"]),
            ("OpenGL in a model folder", {"plots/M.cpp": "#include <GL/glu.h>\n"},
             None, False, ["plots/M.cpp includes an OpenGL header"]),
            ("a layer that includes a folder outside the list",
             {"low/A.cpp": '#include "pages/P.h"\n', "pages/P.h": ""},
             ["low"], False, ["low/A.cpp includes pages/"]),
        ]
        for what, files, layers, passes, words in cases:
            with self.subTest(what):
                result = self.check(files, layers)
                self.assertEqual(result.returncode == 0, passes, result.stdout)
                for word in words:
                    self.assertIn(word, result.stdout)

    def test_the_source_tree_has_no_cycle_and_keeps_its_layers(self):
        result = subprocess.run(["/usr/bin/python3", CHECK, os.path.join(ROOT, "src")],
                                capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
