"""The designed form as app/Unit1.dfm has it, read through the program's own
reader: the DfmLayout tool the build makes prints it, and the window suites
get its path. A control moved in the form file is moved for every suite.

    layout = read_layout(tool)
    layout.client            # (ClientWidth, ClientHeight)
    layout.controls["Edit1"].centre(origin)
    layout.items["ComboBox1"], layout.designed_item("ComboBox1")
"""

import subprocess
from typing import Dict, List, NamedTuple, Tuple


class Rect(NamedTuple):
    x: int
    y: int
    width: int
    height: int

    def centre(self, origin=(0, 0)):
        return origin[0] + self.x + self.width // 2, origin[1] + self.y + self.height // 2

    def scaled(self, factor):
        return Rect(*(v * factor for v in self))


class Layout(NamedTuple):
    name: str
    position: Tuple[int, int]   # the window's Left, Top
    client: Tuple[int, int]     # its client area: ClientWidth, ClientHeight
    controls: Dict[str, Rect]   # by name, in creation order
    classes: Dict[str, str]     # by name: TEdit, TButton, ...
    items: Dict[str, List[str]]  # of each control with items, in order
    item_index: Dict[str, int]  # its ItemIndex as designed

    def designed_item(self, control):
        return self.items[control][self.item_index[control]]


def read_layout(tool):
    done = subprocess.run([tool], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30)
    if done.returncode != 0:
        raise RuntimeError("%s exited %d: %s" % (tool, done.returncode, done.stderr.strip()))
    rows = [line.split() for line in done.stdout.splitlines() if line.strip()]
    item_rows = [row for row in rows if len(row) >= 3 and row[1] == "items"]
    rows = [row for row in rows if row not in item_rows]
    if not rows or any(len(row) != 6 for row in rows):
        raise RuntimeError("%s printed no layout: %r" % (tool, done.stdout))
    (name, _, left, top, width, height), controls = rows[0], rows[1:]
    return Layout(name, (int(left), int(top)), (int(width), int(height)),
                  {row[0]: Rect(*map(int, row[2:])) for row in controls},
                  {row[0]: row[1] for row in controls},
                  {row[0]: row[3:] for row in item_rows},
                  {row[0]: int(row[2]) for row in item_rows})
