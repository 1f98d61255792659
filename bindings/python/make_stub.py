"""Writes the type stub vorn3d.pyi for the built module vorn3d.

The classes and functions are typed here; the enumerations and their constants are read from
the module, so that the stub lists every constant of the type library.

usage: make_stub.py MODULE_DIR OUTPUT
"""
import enum
import sys

TYPED_PART = '''\
"""The vorn3d 3D graph component: vorn3d.Graph() is a headless graph whose automation
interface is reached by attribute access."""
import enum
from typing import Any, Callable

import numpy
import numpy.typing

type_library_name: str
type_library_version: str

class AutomationError(Exception):
    """An automation error of the component, with scode, message, help_file and help_context."""
    scode: int
    message: str
    help_file: str
    help_context: int

class UnknownMemberError(AutomationError, AttributeError):
    """The object has no member of that name (also an AttributeError)."""

class Dispatch:
    """An automation object; its members are its attributes, by name in any case."""
    def __getattr__(self, name: str) -> Any: ...
    def __setattr__(self, name: str, value: Any) -> None: ...
    def __call__(self, *args: Any) -> Any: ...
    def __iter__(self) -> Enumerator: ...
    def __dir__(self) -> list[str]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Method:
    """A method of an automation object."""
    def __call__(self, *args: Any, **kwargs: Any) -> Any: ...

class Enumerator:
    def __iter__(self) -> Enumerator: ...
    def __next__(self) -> Any: ...

class Graph(Dispatch):
    """A headless 3D graph with the default content: three axes, one plot, four lights."""
    def __init__(self) -> None: ...
    def connect(self, event: str, handler: Callable[..., Any]) -> None: ...
    def disconnect(self, event: str, handler: Callable[..., Any] | None = None) -> None: ...
    def fire_event(self, event: str, *args: Any) -> None: ...
    def render(self, path: str, width: int = 640, height: int = 480) -> None: ...
    def image(self, width: int = 640, height: int = 480) -> numpy.typing.NDArray[numpy.uint8]: ...
    def save(self, path: str) -> None: ...
    def load(self, path: str) -> None: ...
    def mouse_down(self, x: int, y: int, button: int = 1, keys: int = 0) -> None: ...
    def mouse_move(self, x: int, y: int, buttons: int = 0, keys: int = 0) -> None: ...
    def mouse_up(self, x: int, y: int, button: int = 1, keys: int = 0) -> None: ...
    def mouse_wheel(self, rotation: int, keys: int = 0) -> bool: ...
    def key_down(self, code: int, keys: int = 0) -> bool: ...
    def key_up(self, code: int, keys: int = 0) -> bool: ...
    def key_press(self, character: str) -> bool: ...

def as_variant(value: Any) -> tuple[int, list[int], list[Any]]: ...
def interface(object: Dispatch) -> dict[str, Any]: ...
def type_library() -> dict[str, dict[str, Any]]: ...
'''


def enumerations(module):
    return sorted((name, value) for name, value in vars(module).items()
                  if isinstance(value, enum.EnumType))


def stub_text(module):
    lines = [TYPED_PART]
    constants = []
    for name, enumeration in enumerations(module):
        lines.append(f'\nclass {name}(enum.IntEnum):')
        lines.append(f'    """{enumeration.__doc__}"""')
        for member in enumeration:
            lines.append(f'    {member.name} = {member.value}')
            constants.append(member.name)
    lines.append('')
    lines.extend(f'{name}: int' for name in sorted(set(constants)))
    return '\n'.join(lines) + '\n'


def main():
    module_dir, output = sys.argv[1:]
    sys.path.insert(0, module_dir)
    import vorn3d
    with open(output, 'w', encoding='utf-8') as stub:
        stub.write(stub_text(vorn3d))


if __name__ == '__main__':
    main()
