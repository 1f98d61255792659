"""Python values as the component receives them."""
import os
import tempfile
import unittest

import numpy as np

import vorn3d

VT_I1, VT_I2, VT_I4, VT_R4, VT_R8, VT_BSTR, VT_BOOL, VT_VARIANT = 16, 2, 3, 4, 5, 8, 11, 12
VT_UI1, VT_UI2, VT_UI4, VT_ARRAY, VT_ERROR = 17, 18, 19, 0x2000, 10


class ArrayTest(unittest.TestCase):
    def test_every_numeric_dtype_becomes_a_safe_array(self):
        cases = [
            (np.int8, VT_I1), (np.int16, VT_I2), (np.int32, VT_I4), (np.int64, VT_R8),
            (np.uint8, VT_UI1), (np.uint16, VT_UI2), (np.uint32, VT_UI4), (np.uint64, VT_R8),
            (np.float16, VT_R4), (np.float32, VT_R4), (np.float64, VT_R8),
            (np.longdouble, VT_R8), (np.bool_, VT_BOOL),
        ]
        for dtype, element_type in cases:
            with self.subTest(dtype=dtype):
                array = np.array([[0, 1, 1], [1, 0, 1]], dtype=dtype)
                vartype, shape, elements = vorn3d.as_variant(array)
                self.assertEqual(vartype, VT_ARRAY | element_type)
                self.assertEqual(shape, [2, 3])
                self.assertEqual([bool(e) for e in elements], [False, True, True, False, True, True])

    def test_element_i_j_is_row_i_column_j(self):
        matrix = np.arange(6).reshape(2, 3)
        # The first dimension varies fastest: (0,0) (1,0) (0,1) (1,1) (0,2) (1,2).
        expected = [0, 3, 1, 4, 2, 5]
        for given in (matrix, matrix.T.copy().T, np.asfortranarray(matrix), matrix.tolist(),
                      matrix[:, ::1]):
            with self.subTest(given=type(given).__name__):
                _, shape, elements = vorn3d.as_variant(given)
                self.assertEqual(shape, [2, 3])
                self.assertEqual(elements, expected)
        _, shape, elements = vorn3d.as_variant(np.arange(12).reshape(4, 3)[::2, 1:])
        self.assertEqual(shape, [2, 2])
        self.assertEqual(elements, [1, 7, 2, 8])

    def test_large_arrays_of_any_layout_keep_their_elements(self):
        # Larger than the tiles the copy walks, in C and Fortran order and as a strided view.
        base = np.arange(150 * 90).reshape(150, 90) % 1000
        for dtype in (np.float64, np.float32, np.int32, np.int64, np.uint16):
            matrix = base.astype(dtype)
            for given in (matrix, np.asfortranarray(matrix), matrix[::2, ::-3]):
                with self.subTest(dtype=dtype, shape=given.shape):
                    _, shape, elements = vorn3d.as_variant(given)
                    self.assertEqual(shape, list(given.shape))
                    self.assertEqual(elements, given.ravel(order="F").tolist())

    def test_scalars_texts_lists_and_none(self):
        cases = [
            (True, VT_BOOL, True), (3, VT_I4, 3), (2**31, VT_UI4, 2**31), (2**40, VT_R8, 2**40),
            (2.5, VT_R8, 2.5), ("x", VT_BSTR, "x"), (np.float32(1.5), VT_R4, 1.5),
            (np.int16(-2), VT_I2, -2), (np.int64(7), VT_I4, 7),
        ]
        for value, vartype, back in cases:
            with self.subTest(value=value):
                self.assertEqual(vorn3d.as_variant(value), (vartype, [], [back]))
        self.assertEqual(vorn3d.as_variant(None)[0], VT_ERROR)
        self.assertEqual(vorn3d.as_variant(["a", "bc"]), (VT_ARRAY | VT_BSTR, [2], ["a", "bc"]))
        self.assertEqual(vorn3d.as_variant([1, None, "t"]),
                         (VT_ARRAY | VT_VARIANT, [3], [1, None, "t"]))
        self.assertEqual(vorn3d.as_variant(np.zeros((0, 3)))[1], [0, 3])

    def test_values_that_cannot_travel_are_refused(self):
        with self.assertRaises(TypeError):
            vorn3d.as_variant(np.array([1j, 2j]))
        with self.assertRaises(TypeError):
            vorn3d.as_variant(object())
        with self.assertRaises(ValueError):
            vorn3d.as_variant(2**60)
        with self.assertRaises(ValueError):
            vorn3d.as_variant(np.array([2**60], dtype=np.int64))
        with self.assertRaises(ValueError):
            vorn3d.as_variant([[1, 2], [3]])

    def test_arrays_reach_the_plot_with_their_shape(self):
        graph = vorn3d.Graph()
        x = np.linspace(0, 1, 4)
        y = np.linspace(0, 2, 5)
        graph.Plot3DSurface(x, y, np.outer(x, y))
        graph.Plot3DCurve(x.astype(np.float32), x.astype(np.int16), [1, 2, 3, 4])
        graph.Plot3DParametricSurface(np.ones((2, 3)), np.zeros((2, 3), np.int8),
                                      np.ones((2, 3), np.uint16))
        with self.assertRaises(vorn3d.AutomationError):
            graph.Plot3DSurface(x, y, np.arange(4.0))
        # Booleans are no plot data; the refusal says so in words, not as a bare code.
        with self.assertRaises(vorn3d.AutomationError) as raised:
            graph.Plot3DSimpleSurface(np.eye(3, dtype=bool))
        self.assertEqual(str(raised.exception), "automation error 0x80020005: Type mismatch.")

    def test_arrays_of_any_layout_plot_as_their_copies_do(self):
        # A NumPy array goes to the plot as a view of its own buffer; a list of the same values,
        # and an object array, go through the copying conversion. The saved graphs must agree.
        base = np.arange(150 * 90, dtype=np.float64).reshape(150, 90) % 997 - 300
        base[3, 4], base[100, 7], base[149, 89] = np.nan, np.inf, -np.inf
        finite = np.nan_to_num(base, posinf=0, neginf=0)
        cases = {
            "C order": base, "Fortran order": np.asfortranarray(base),
            "float32": base.astype(np.float32), "int32": finite.astype(np.int32),
            "uint8": (finite % 200).astype(np.uint8),
            "strided view": base[::2, ::-3], "non-contiguous slice": base[10:60, 5:45],
            "big-endian": base.astype(">f8"), "big-endian int16": finite.astype(">i2"),
        }
        with tempfile.TemporaryDirectory() as folder:
            def saved(data, name):
                graph = vorn3d.Graph()
                graph.Plot3DSimpleSurface(data)
                graph.Plot3DSimpleSurface(data)
                path = os.path.join(folder, name)
                graph.save(path)
                with open(path, "rb") as file:
                    return file.read()

            for name, given in cases.items():
                with self.subTest(name):
                    viewed = saved(given, "viewed.json")
                    self.assertEqual(viewed, saved(given.tolist(), "listed.json"))
                    self.assertEqual(viewed, saved(given.astype(object), "objects.json"))

    def test_a_plot_keeps_its_values_when_the_array_changes_afterwards(self):
        z = np.arange(12.0).reshape(3, 4)
        graph = vorn3d.Graph()
        graph.Plot3DSimpleSurface(z)
        before = vorn3d.Graph()
        before.Plot3DSimpleSurface(z.copy())
        z[:] = -1
        with tempfile.TemporaryDirectory() as folder:
            for name, kept in (("graph.json", graph), ("before.json", before)):
                kept.save(os.path.join(folder, name))
            with open(os.path.join(folder, "graph.json"), "rb") as a, \
                    open(os.path.join(folder, "before.json"), "rb") as b:
                self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    unittest.main()
