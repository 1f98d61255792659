"""The Debian packages that `cpack -G DEB` makes in the build tree: how they are split, what
they hold, what they depend on, that apt accepts them together, and that their programs and
Python module run from the unpacked files.

Environment: VORN_BUILD_DIR, VORN_WITH_QT and VORN_WITH_PYTHON ("1" when built).
"""
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

BUILD_DIR = os.environ['VORN_BUILD_DIR']
WITH_QT = os.environ.get('VORN_WITH_QT') == '1'
WITH_PYTHON = os.environ.get('VORN_WITH_PYTHON') == '1'


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        raise AssertionError(f'{command} failed with status {result.returncode}:\n'
                             f'{result.stdout}\n{result.stderr}')
    return result


class DebianPackagesTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix='vorn3d-deb-')
        run(['cpack', '-G', 'DEB', '--config', os.path.join(BUILD_DIR, 'CPackConfig.cmake'),
             '-B', cls.work])
        cls.packages = {os.path.basename(path).split('_')[0]: path
                        for path in glob.glob(os.path.join(cls.work, '*.deb'))}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def field(self, package, name):
        return run(['dpkg-deb', '--field', self.packages[package], name]).stdout.strip()

    def files(self, package):
        listing = run(['dpkg-deb', '--contents', self.packages[package]]).stdout
        return [line.split()[5].lstrip('.') for line in listing.splitlines()]

    def test_packages_are_split_as_debian_splits_a_library(self):
        expected = {'libvorn3d1', 'libvorn3d-dev', 'vorn3d-tools'}
        if WITH_QT:
            expected |= {'libvorn3d-qt1', 'libvorn3d-qt-dev'}
        if WITH_PYTHON:
            expected.add('python3-vorn3d')
        self.assertEqual(set(self.packages), expected)
        for package in expected:
            with self.subTest(package=package):
                self.assertEqual(self.field(package, 'Version'), '1.2.0-1')

    def test_each_package_holds_its_part(self):
        cases = [
            ('libvorn3d1', '/libvorn3d.so.1', '/libvorn3d.so'),
            ('libvorn3d-dev', '/libvorn3d.so', '/libvorn3d.so.1.2.0'),
            ('libvorn3d-dev', '/usr/include/vorn3d/vorn3d.h', '/usr/bin/vorn3d'),
            ('libvorn3d-dev', '/cmake/vorn3d/vorn3dConfig.cmake', '/vorn3dQtTargets.cmake'),
            ('libvorn3d-dev', '/pkgconfig/vorn3d.pc', '/pkgconfig/vorn3d-qt.pc'),
            ('vorn3d-tools', '/usr/bin/vorn3d', '/libvorn3d.so.1'),
            ('vorn3d-tools', '/usr/share/man/man1/vorn3d.1', '/usr/include/vorn3d/vorn3d.h'),
        ]
        if WITH_QT:
            cases += [
                ('libvorn3d-qt1', '/libvorn3d_qt.so.1', '/libvorn3d_qt.so'),
                ('libvorn3d-qt-dev', '/usr/include/vorn3d/qt/GraphWidget.h',
                 '/usr/include/vorn3d/vorn3d.h'),
                ('libvorn3d-qt-dev', '/pkgconfig/vorn3d-qt.pc', '/pkgconfig/vorn3d.pc'),
                ('vorn3d-tools', '/usr/bin/vorn3d-view', '/libvorn3d_qt.so.1'),
            ]
        if WITH_PYTHON:
            cases.append(('python3-vorn3d', '/usr/lib/python3/dist-packages/vorn3d.pyi',
                          '/libvorn3d.so.1'))
        for package, held, not_held in cases:
            with self.subTest(package=package, held=held):
                files = self.files(package)
                self.assertTrue(any(path.endswith(held) for path in files), files)
                self.assertFalse(any(path.endswith(not_held) for path in files), files)

    def test_dependencies_name_the_libraries_underneath_and_the_sibling_packages(self):
        cases = [
            ('libvorn3d1', ['libc6', 'libcairo2', 'libfreetype6', 'libfontconfig1', 'libegl1',
                            'libegl-mesa0', 'fonts-dejavu-core']),
            ('libvorn3d-dev', ['libvorn3d1 (= 1.2.0-1)']),
            ('vorn3d-tools', ['libvorn3d1 (= 1.2.0-1)']),
        ]
        if WITH_QT:
            cases += [('libvorn3d-qt1', ['libqt6widgets6', 'libvorn3d1 (= 1.2.0-1)']),
                      ('libvorn3d-qt-dev', ['qt6-base-dev', 'libvorn3d-qt1 (= 1.2.0-1)'])]
        if WITH_PYTHON:
            cases.append(('python3-vorn3d', ['python3-numpy', 'libvorn3d1 (= 1.2.0-1)']))
        for package, names in cases:
            with self.subTest(package=package):
                depends = self.field(package, 'Depends')
                for name in names:
                    self.assertTrue(
                        any(entry.strip().startswith(name) for entry in depends.split(',')),
                        f'{package} Depends: {depends}')

    def test_apt_accepts_the_packages_together(self):
        paths = [os.path.join('.', os.path.basename(path)) for path in self.packages.values()]
        result = run(['apt-get', 'install', '--simulate', '--no-install-recommends'] + paths,
                     cwd=self.work)
        for package in self.packages:
            self.assertIn(f'Inst {package} ', result.stdout)

    def test_unpacked_programs_and_module_run(self):
        root = os.path.join(self.work, 'root')
        for path in self.packages.values():
            run(['dpkg-deb', '--extract', path, root])
        env = {key: value for key, value in os.environ.items()
               if key not in ('PYTHONPATH', 'LD_LIBRARY_PATH', 'DISPLAY')}
        version = run([os.path.join(root, 'usr', 'bin', 'vorn3d'), '--version'], env=env).stdout
        self.assertIn('vorn3d 1.2.0', version)
        if WITH_PYTHON:
            # Where Debian's interpreter looks without PYTHONPATH once the package is installed.
            search_path = run(['/usr/bin/python3', '-c', 'import sys; print("\\n".join(sys.path))'],
                              env=env).stdout.splitlines()
            module_dirs = {os.path.dirname(path) for path in self.files('python3-vorn3d')
                           if path.endswith('.so')}
            self.assertEqual(len(module_dirs), 1)
            self.assertIn(module_dirs.pop(), search_path)
            modules = os.path.join(root, 'usr', 'lib', 'python3', 'dist-packages')
            run(['/usr/bin/python3', '-c', 'import vorn3d; vorn3d.Graph().image(32, 24)'],
                cwd=self.work, env=dict(env, PYTHONPATH=modules))


if __name__ == '__main__':
    unittest.main()
