"""The installed tree as its users meet it: installed into a staging prefix, it builds the
README's C++ program with CMake and with pkg-config (also with clang), a Qt client, runs them
headless, imports the Python module from the prefix with Debian's interpreter, and checks the
public headers and the man pages.

Environment: VORN_BUILD_DIR (the configured and built tree), VORN_SOURCE_DIR, VORN_LIBDIR (the
library directory below the prefix), VORN_WITH_QT and VORN_WITH_PYTHON ("1" when built).
"""
import ast
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from PIL import Image

BUILD_DIR = os.environ['VORN_BUILD_DIR']
SOURCE_DIR = os.environ['VORN_SOURCE_DIR']
LIBDIR = os.environ['VORN_LIBDIR']
WITH_QT = os.environ.get('VORN_WITH_QT') == '1'
WITH_PYTHON = os.environ.get('VORN_WITH_PYTHON') == '1'
PYTHON = '/usr/bin/python3'

# Headers of the libraries underneath that a client of the package must not need.
PLATFORM_INCLUDE = re.compile(
    r'^\s*#\s*include\s*[<"](cairo|ft2build|freetype|fontconfig/|EGL/|X11/|GL/glx)', re.M)

# Options (--set, -o) of a help text or a man page; words joined by hyphens are not options.
OPTION = re.compile(r'(?<![\w-])--?[A-Za-z][\w-]*')
# Command words of a usage text: "vorn3d render", "| unregister", "[get PATH...]".
COMMAND = re.compile(r'(?:\bvorn3d|\||\[)[ \t]+([a-z]+)\b')


def run(command, **options):
    """Runs a command; a failure shows its output."""
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f'{command} failed with status {result.returncode}:\n'
                             f'{result.stdout}\n{result.stderr}')
    return result


def readme_section(title):
    with open(os.path.join(SOURCE_DIR, 'README.md'), encoding='utf-8') as readme:
        text = readme.read()
    start = text.index(f'\n## {title}\n')
    end = text.find('\n## ', start + 1)
    return text[start:end if end >= 0 else len(text)]


def code_blocks(section, language):
    return re.findall(rf'```{language}\n(.*?)```', section, re.S)


class InstalledTreeTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='vorn3d-installed-')
        cls.prefix = os.path.join(cls.work, 'prefix')
        run(['cmake', '--install', BUILD_DIR, '--prefix', cls.prefix])
        cls.libdir = os.path.join(cls.prefix, LIBDIR)
        # What a user's shell has: nothing of the build tree, no display.
        cls.env = {key: value for key, value in os.environ.items()
                   if key not in ('PYTHONPATH', 'LD_LIBRARY_PATH', 'DISPLAY', 'CMAKE_PREFIX_PATH',
                                  'PKG_CONFIG_PATH')}
        cls.env['QT_QPA_PLATFORM'] = 'offscreen'
        cls.client_env = dict(cls.env, CMAKE_PREFIX_PATH=cls.prefix,
                              PKG_CONFIG_PATH=os.path.join(cls.libdir, 'pkgconfig'),
                              LD_LIBRARY_PATH=cls.libdir)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def assertDrawnPng(self, path, size):
        """A PNG image of the size, with a drawing on it (not one flat colour)."""
        with Image.open(path) as image:
            self.assertEqual(image.format, 'PNG')
            self.assertEqual(image.size, size)
            colours = image.convert('RGB').getcolors(maxcolors=1 << 16)
            self.assertTrue(colours is None or len(colours) > 16, f'{path} is almost empty')

    def test_libraries_carry_their_soname(self):
        libraries = ['libvorn3d.so'] + (['libvorn3d_qt.so'] if WITH_QT else [])
        for library in libraries:
            with self.subTest(library=library):
                linked = os.path.join(self.libdir, library)
                self.assertEqual(os.readlink(linked), library + '.1')
                self.assertEqual(os.readlink(linked + '.1'), library + '.1.2.0')
                dynamic = run(['readelf', '-d', linked + '.1.2.0']).stdout
                self.assertIn(f'Library soname: [{library}.1]', dynamic)

    def test_programs_run_from_the_prefix_without_a_library_path(self):
        version = run([self.path('bin', 'vorn3d'), '--version'], env=self.env).stdout
        self.assertIn('vorn3d 1.2.0', version)
        image = os.path.join(self.work, 'cli.png')
        run([self.path('bin', 'vorn3d'), 'render', '--set', 'ViewLatitude=30', '--size', '200x150',
             '-o', image], env=self.env)
        self.assertDrawnPng(image, (200, 150))
        if WITH_QT:
            run([self.path('bin', 'vorn3d-view'), '--version'], env=self.env)

    def test_public_headers_need_no_platform_include_paths(self):
        include = self.path('include', 'vorn3d')
        self.assertTrue(os.path.isfile(os.path.join(include, 'vorn3d.h')))
        self.assertEqual(WITH_QT, os.path.isfile(os.path.join(include, 'qt', 'GraphWidget.h')))
        offenders = []
        for directory, _, files in os.walk(include):
            for name in files:
                path = os.path.join(directory, name)
                with open(path, encoding='utf-8') as header:
                    offenders += [f'{os.path.relpath(path, include)}: {match.group(0).strip()}'
                                  for match in PLATFORM_INCLUDE.finditer(header.read())]
        self.assertEqual(offenders, [])

    def readme_project(self, name):
        """The README's C++ program and its CMakeLists.txt in a directory of their own."""
        section = readme_section('Getting started (C++)')
        directory = os.path.join(self.work, name)
        os.makedirs(directory)
        with open(os.path.join(directory, 'graph.cpp'), 'w', encoding='utf-8') as source:
            source.write(code_blocks(section, 'cpp')[0])
        with open(os.path.join(directory, 'CMakeLists.txt'), 'w', encoding='utf-8') as lists:
            lists.write(code_blocks(section, 'cmake')[0])
        return directory, code_blocks(section, 'sh')[0].splitlines()

    def test_readme_program_builds_as_written_with_cmake_and_pkg_config(self):
        directory, commands = self.readme_project('readme')
        self.assertEqual(len(commands), 2)
        image = os.path.join(directory, 'graph.png')
        for command in commands:
            with self.subTest(command=command):
                if os.path.exists(image):
                    os.remove(image)
                run(['sh', '-c', command], cwd=directory, env=self.client_env)
                self.assertDrawnPng(image, (640, 480))

    def test_readme_program_builds_with_clang(self):
        if shutil.which('clang++') is None:
            self.skipTest('clang++ is not installed')
        directory, _ = self.readme_project('readme-clang')
        run(['cmake', '-S', '.', '-B', 'build', '-DCMAKE_CXX_COMPILER=clang++'], cwd=directory,
            env=self.client_env)
        run(['cmake', '--build', 'build'], cwd=directory, env=self.client_env)
        run(['./build/graph'], cwd=directory, env=self.client_env)
        self.assertDrawnPng(os.path.join(directory, 'graph.png'), (640, 480))

    def test_qt_client_builds_with_cmake_and_pkg_config(self):
        if not WITH_QT:
            self.skipTest('built without Qt')
        source = os.path.join(SOURCE_DIR, 'tests', 'install', 'qt-client')
        build = os.path.join(self.work, 'qt-client')
        run(['cmake', '-S', source, '-B', build], env=self.client_env)
        run(['cmake', '--build', build], env=self.client_env)
        flags = run(['pkg-config', '--cflags', '--libs', 'vorn3d-qt'],
                    env=self.client_env).stdout.split()
        program = os.path.join(self.work, 'widget-pkg-config')
        # The package's headers stay out of the client's warnings.
        run(['c++', '-std=c++20', '-Wall', '-Wextra', '-Werror', os.path.join(source, 'widget.cpp'),
             '-o', program]
            + flags, env=self.client_env)
        for client in [os.path.join(build, 'widget'), program]:
            with self.subTest(client=client):
                image = client + '.png'
                run([client, image], env=self.client_env)
                self.assertDrawnPng(image, (320, 240))

    def test_cmake_package_refuses_an_unknown_component(self):
        directory = os.path.join(self.work, 'unknown-component')
        os.makedirs(directory)
        with open(os.path.join(directory, 'CMakeLists.txt'), 'w', encoding='utf-8') as lists:
            lists.write('cmake_minimum_required(VERSION 3.25)\nproject(p LANGUAGES CXX)\n'
                        'find_package(vorn3d REQUIRED COMPONENTS gtk)\n')
        result = subprocess.run(['cmake', '-S', directory, '-B', os.path.join(directory, 'b')],
                                capture_output=True, text=True, env=self.client_env)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn('vorn3d has no component gtk', ' '.join(result.stderr.split()))

    def test_python_module_imports_from_the_prefix_with_its_stub(self):
        if not WITH_PYTHON:
            self.skipTest('built without the Python module')
        modules = self.path('lib', 'python3', 'dist-packages')
        script = f'''
import ast, os, sys, vorn3d
assert vorn3d.__file__.startswith({modules!r}), vorn3d.__file__
g = vorn3d.Graph()
g.ViewLatitude = 30
g.render(sys.argv[1], 200, 150)
stub = ast.parse(open(os.path.join(os.path.dirname(vorn3d.__file__), "vorn3d.pyi")).read())
declared = {{node.name for node in stub.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}}
declared |= {{node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}}
public = {{name for name in dir(vorn3d) if not name.startswith("_")}}
print(" ".join(sorted(public - declared)))
graph = next(node for node in stub.body if isinstance(node, ast.ClassDef) and node.name == "Graph")
methods = {{node.name for node in graph.body if isinstance(node, ast.FunctionDef)}}
print(" ".join(sorted(name for name in vars(vorn3d.Graph) if not name.startswith("_")
                      and name not in methods)))
'''
        image = os.path.join(self.work, 'python.png')
        # Run outside the source and build trees, so that nothing but the prefix offers vorn3d.
        result = run([PYTHON, '-c', script, image], cwd=self.work,
                     env=dict(self.env, PYTHONPATH=modules))
        missing_names, missing_methods = result.stdout.split('\n')[:2]
        self.assertEqual(missing_names, '', 'module names missing from vorn3d.pyi')
        self.assertEqual(missing_methods, '', 'Graph methods missing from vorn3d.pyi')
        self.assertDrawnPng(image, (200, 150))

    def page_text(self, program):
        page = self.path('share', 'man', 'man1', program + '.1')
        # Plain text, no hyphenation across lines; every warning is a fault of the page.
        result = run(['groff', '-man', '-Tascii', '-P-cbou', '-ww', page])
        self.assertEqual(result.stderr, '', f'groff warns about {program}.1')
        return result.stdout

    def help_text(self, program):
        return run([self.path('bin', program), '--help'], env=self.env).stdout

    def test_man_pages_name_every_option_of_the_help_and_no_unknown_one(self):
        programs = ['vorn3d'] + (['vorn3d-view'] if WITH_QT else [])
        for program in programs:
            with self.subTest(program=program):
                help_text, page = self.help_text(program), self.page_text(program)
                help_options, page_options = set(OPTION.findall(help_text)), set(OPTION.findall(page))
                self.assertEqual(help_options - page_options, set(), f'options missing from {program}.1')
                # Options that the help leaves out (--help itself) must still be the program's.
                for option in page_options - help_options:
                    result = subprocess.run([self.path('bin', program), option], env=self.env,
                                            capture_output=True)
                    self.assertEqual(result.returncode, 0, f'{program}.1 names an unknown {option}')
                missing = {word for word in COMMAND.findall(help_text)
                           if not re.search(rf'\b{word}\b', page)}
                self.assertEqual(missing, set(), f'commands missing from {program}.1')


if __name__ == '__main__':
    unittest.main()
