"""Writes the type stub vorn3d.pyi for the built module vorn3d.

The module's own classes and functions are typed here; the automation interfaces (a class per
interface, with its properties and methods, their types and help texts) and the enumerations
with their constants are read from the module, so that the stub follows the type library.

usage: make_stub.py MODULE_DIR OUTPUT
"""
import enum
import sys

TYPED_PART = '''\
"""The vorn3d 3D graph component: vorn3d.Graph() is a headless graph whose automation
interface is reached by attribute access."""
import enum
import os
from typing import Any, Callable, Iterator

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
    def __len__(self) -> int: ...
    def __getitem__(self, index: int) -> Any: ...
    def __bool__(self) -> bool: ...
    def __dir__(self) -> list[str]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

class Method:
    """A method of an automation object."""
    def __call__(self, *args: Any, **kwargs: Any) -> Any: ...

class Enumerator:
    def __iter__(self) -> Enumerator: ...
    def __next__(self) -> Any: ...

def as_variant(value: Any) -> tuple[int, list[int], list[Any]]: ...
def interface(object: Dispatch) -> dict[str, Any]: ...
def type_library() -> dict[str, dict[str, Any]]: ...
'''

GRAPH_PART = '''
class Graph(_DVornGraph3D):
    """A headless 3D graph with the default content: three axes, one plot, four lights."""
    def __init__(self) -> None: ...
    def connect(self, event: str, handler: Callable[..., Any]) -> None: ...
    def disconnect(self, event: str, handler: Callable[..., Any] | None = None) -> None: ...
    def fire_event(self, event: str, *args: Any) -> None: ...
    def render(self, path: str | os.PathLike[str], width: int = 640, height: int = 480,
               antialias: int | None = None, print: bool = False) -> None: ...
    def image(self, width: int = 640, height: int = 480,
              antialias: int = 4) -> numpy.typing.NDArray[numpy.uint8]: ...
    def _repr_png_(self, width: int = 640, height: int = 480) -> bytes: ...
    def show(self) -> None: ...
    def serve(self, port: int = 0, bind: str = "127.0.0.1") -> str: ...
    def stop_serving(self) -> None: ...
    def _repr_html_(self) -> str | None: ...
    def save(self, path: str | os.PathLike[str]) -> None: ...
    def load(self, path: str | os.PathLike[str]) -> None: ...
    def mouse_down(self, x: int, y: int, button: int = 1, keys: int = 0) -> None: ...
    def mouse_move(self, x: int, y: int, buttons: int = 0, keys: int = 0) -> None: ...
    def mouse_up(self, x: int, y: int, button: int = 1, keys: int = 0) -> None: ...
    def mouse_wheel(self, rotation: int, keys: int = 0) -> bool: ...
    def key_down(self, code: int, keys: int = 0) -> bool: ...
    def key_up(self, code: int, keys: int = 0) -> bool: ...
    def key_press(self, character: str) -> bool: ...
'''


def enumerations(module):
    return sorted((name, value) for name, value in vars(module).items()
                  if isinstance(value, enum.EnumType))


SIMPLE_TYPES = {
    'none': 'None', 'boolean': 'bool', '16-bit integer': 'int', '32-bit integer': 'int',
    'OLE colour': 'int', 'double': 'float', 'text': 'str', 'variant': 'Any',
    'enumerator object': 'Enumerator', 'font object': 'Dispatch', 'picture object': 'Dispatch',
}
EVENTS = '_DVornGraph3DEvents'


def annotation(described, interfaces):
    """The Python type of a type as the type library describes it."""
    if described in SIMPLE_TYPES:
        return SIMPLE_TYPES[described]
    name = described.split(' ')[0]
    if described.endswith(' (enumeration)') or name in interfaces:
        return name
    return 'Any'


def doc_line(text, indent):
    escaped = text.replace('\\', '\\\\').replace('"""', '\\"\\"\\"')
    return f'{indent}"""{escaped}"""' if text else f'{indent}...'


def interface_lines(interface, interfaces):
    lines = [f'\nclass {interface["name"]}(Dispatch):', doc_line(interface['help'], '    ')]
    for member in interface['members']:
        name, kind = member['name'], member['kind']
        result = annotation(member['type'], interfaces)
        if kind == 'default member':
            continue
        if kind == 'method':
            parameters = ''.join(
                f', {p["name"]}: {annotation(p["type"], interfaces)}'
                + (' = None' if p['optional'] else '') for p in member['parameters'])
            if name.startswith('_'):
                continue
            lines.append(f'    def {name}(self{parameters}) -> {result}:')
            lines.append(doc_line(member['help'], '        '))
            if name == 'Item':
                lines.append(f'    def __getitem__(self, index: int) -> {result}: ...')
                lines.append(f'    def __iter__(self) -> Iterator[{result}]: ...')
                lines.append('    def __len__(self) -> int: ...')
            continue
        lines.append('    @property')
        lines.append(f'    def {name}(self) -> {result}:')
        lines.append(doc_line(member['help'], '        '))
        if kind == 'property':
            lines.append(f'    @{name}.setter')
            lines.append(f'    def {name}(self, value: {result}) -> None: ...')
    return lines


def stub_text(module):
    lines = [TYPED_PART]
    library = module.type_library()
    for name, interface in sorted(library.items()):
        if name != EVENTS:
            lines.extend(interface_lines(interface, library))
    lines.append(GRAPH_PART)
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
