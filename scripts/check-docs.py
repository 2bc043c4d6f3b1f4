#!/usr/bin/env python3
"""Fails when a page of the documentation names what the tree no longer has.

Usage: check-docs.py [--root DIR] [--folder-row DOC:FOLDER/]... [DOC...]

DOC defaults to README.md and every page of docs/ that git tracks. In each
inline code span, and on each line of a fenced block, every word that looks
like a repository path is checked against the files git tracks in DIR (the
repository this script is in, unless given):

  path                  the file or folder exists; a glob matches something
  path:12, path:12-20   the file has at least that many lines
  path:Name             Name occurs in the file, as a whole word
  Suite.Case            a TEST, TEST_F or TEST_P of that suite and case exists

A word is a path when it has a '/' and starts with a folder or file at the
top of the tree, or ends in one of EXTENSIONS; a bare file name is looked
for by its name anywhere (under the row's folder, in a table whose first
column is a folder). Names listed right after a path:Name ("`a.cpp:F`,
`G` and `H`"), in brackets right after a path ("`a.cpp` (`F`, `G`)") or
right before a path in brackets ("`F` and `G` (`a.cpp`)") must occur in that
file too; before a path:line, within LINE_SLACK lines of it. A name ending in Test, Bench or E2E must be defined somewhere in the
tree outside the documentation. The rows of FOLDER_ROWS (or --folder-row)
must name every source file of their folder, the paragraph of PRESET_LISTS
every preset, and the changelog's first heading the version and the date
CMakeLists.txt sets. The README's last section names every page of docs/, so
that each is reached from it.

Each finding is printed as DOC:LINE: message, and the exit code is 1.
"""
import argparse
import fnmatch
import json
import os
import re
import subprocess
import sys

# The page every other is reached from, and the folder of the others.
README = "README.md"
PAGES = "docs/"

# What a path may end in. Outputs such as .exe, .deb, .zip and .msi are left
# out on purpose: the pages name them as the release makes them.
EXTENSIONS = {
    "c", "cpp", "h", "py", "sh", "cmake", "md", "txt", "in", "json", "rc", "dfm", "ico", "svg", "png",
    "supp", "wxs", "idt", "manifest",
}

# Trees and files the build and the release make, never in git: a path under
# these prefixes names an output, not a source.
GENERATED_PREFIXES = (
    "build/",   # every build tree (cmake --preset ... -B build/...)
    "build-",   # the .gitignore's other build trees
    "dist/",    # scripts/release.sh's output
)
# Bare names of files that exist only inside what the release makes.
GENERATED_NAMES = {
    "README.txt",   # the zips' README, from packaging/windows/README.txt.in
    "program.wxs",  # the installer's source, configured into the build tree
}

# Folders whose row in the page's folder table names each of their source
# files, so that a file added or removed there shows in the guide.
FOLDER_ROWS = {
    "docs/DEVELOPING.md": ["vcl/rtl/", "vcl/forms/", "vcl/qt/", "vcl/win32/", "vcl/web/"],
}
SOURCE_EXTENSIONS = (".cpp", ".h", ".c")

# The paragraph that holds this span lists the presets of CMakePresets.json:
# every one that is not hidden, and nothing else in a one-word span.
PRESET_LISTS = {
    "docs/DEVELOPING.md": "cmake --list-presets",
}

# Its first heading, "## VERSION (DATE)", is the version and the date
# CMakeLists.txt sets: project(... VERSION ...) and QW_RELEASE_DATE.
CHANGELOG = "CHANGELOG.md"

# How far from path:line a name given with it may be.
LINE_SLACK = 5

IDENTIFIER = re.compile(r"~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*(?:\(\))?$")
TEST_NAME = re.compile(r"([A-Z]\w*)\.([A-Z]\w*)$")
TESTISH = re.compile(r"\w+(?:Test|Tests|Bench|E2E)$")
LINE_PART = re.compile(r"(\d+)(?:-(\d+))?$")
LIST_GAP = re.compile(r"\s*(?:,|and|or|,\s*and|,\s*or)\s*$")
BRACKET_GAP = re.compile(r"\s*\(\s*$")
# What may stand between a path and the names that go with it: after
# path:Name a list or a bracket, after a bare path a bracket, then a list.
CONTINUES = {
    "symbol": re.compile(LIST_GAP.pattern + "|" + BRACKET_GAP.pattern),
    "path": BRACKET_GAP,
    "list": LIST_GAP,
}
SPAN = re.compile(r"`([^`]+)`")
STRIP_LEFT = "(\"'[<"
STRIP_RIGHT = ")\"',.;:]>"


class Tree:
    def __init__(self, root):
        self.root = root
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
        # A file deleted but not yet staged is gone all the same.
        self.files = sorted(f for f in listed.decode().split("\0") if f and os.path.lexists(os.path.join(root, f)))
        self.file_set = set(self.files)
        self.dirs = set()
        self.by_name = {}
        for f in self.files:
            parts = f.split("/")
            for i in range(1, len(parts)):
                self.dirs.add("/".join(parts[:i]))
            self.by_name.setdefault(parts[-1], []).append(f)
        self.top = {f.split("/")[0] for f in self.files}
        self._texts = {}

    def text(self, path):
        if path not in self._texts:
            try:
                with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
                    self._texts[path] = f.read()
            except OSError:
                self._texts[path] = None
        return self._texts[path]

    def has(self, path):
        path = path.rstrip("/")
        return path in self.file_set or path in self.dirs

    def glob(self, pattern):
        pattern = pattern.rstrip("/")
        return [p for p in sorted(self.file_set | self.dirs) if fnmatch.fnmatchcase(p, pattern)]


def extension(name):
    base = name.rstrip("/").rsplit("/", 1)[-1]
    if base.startswith(".") or "." not in base:
        return ""
    return base.rsplit(".", 1)[1]


def blocks(lines):
    """Yields (kind, [(line number, text)]): "fence", "row" (a table row) or
    "text" (a paragraph or list item)."""
    block, kind, fence = [], "text", None
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if fence is not None:
            if stripped.startswith(fence):
                yield "fence", block
                block, fence = [], None
            else:
                block.append((number, line))
            continue
        starts = (
            not stripped
            or stripped.startswith("```")
            or stripped.startswith("|")
            or stripped.startswith("#")
            or re.match(r"(?:[-*]|\d+\.)\s", stripped)
        )
        if starts and block:
            yield kind, block
            block, kind = [], "text"
        if stripped.startswith("```"):
            fence = stripped[:3]
        elif stripped.startswith("|"):
            yield "row", [(number, line)]
        elif stripped and not stripped.startswith("#"):
            block.append((number, line))
    if block:
        yield ("fence" if fence is not None else kind), block


class Span:
    """One piece of code on the page: a word of a fenced block, or a whole
    inline span, with the text between it and the span before it."""

    def __init__(self, text, line, gap, column=0):
        self.text, self.line, self.gap, self.column = text, line, gap, column


def spans_of(kind, block):
    if kind == "fence":
        for number, line in block:
            for word in line.split():
                yield Span(word, number, "")
        return
    joined, starts = "", []
    for number, line in block:
        starts.append((len(joined), number))
        joined += line + "\n"
    end = 0
    for match in SPAN.finditer(joined):
        line = max(n for offset, n in starts if offset <= match.start())
        yield Span(match.group(1), line, joined[end : match.start()], match.start(1))
        end = match.end()


class Checker:
    def __init__(self, tree, folder_rows=None):
        self.tree = tree
        self.folder_rows = FOLDER_ROWS if folder_rows is None else folder_rows
        self.findings = []

    def report(self, doc, line, message):
        self.findings.append((doc, line, message))

    def check_page_index(self):
        """Every page of docs/ is named, as a path, in the README's last
        section (its last "## " heading to the end)."""
        text = self.tree.text(README) if README in self.tree.file_set else None
        if text is None:
            return
        lines = text.splitlines()
        headings = [n for n, line in enumerate(lines, 1) if line.startswith("## ")]
        if not headings:
            self.report(README, 0, "no section names the pages of docs/")
            return
        last = headings[-1]
        named = set()
        for kind, block in blocks(lines[last - 1 :]):
            for span in spans_of(kind, block):
                named.update(w.strip(STRIP_LEFT + STRIP_RIGHT) for w in span.text.split())
        for page in pages_of(self.tree):
            if page not in named:
                self.report(README, last, f"the last section does not name {page}")

    def check_changelog(self):
        text = self.tree.text(CHANGELOG) if CHANGELOG in self.tree.file_set else None
        cmake = self.tree.text("CMakeLists.txt") or ""
        if text is None:
            return
        version = re.search(r"project\(\w+\s+VERSION\s+([\w.]+)", cmake)
        date = re.search(r"set\(QW_RELEASE_DATE\s+([\w-]+)\)", cmake)
        for number, line in enumerate(text.splitlines(), 1):
            if line.startswith("## "):
                want = f"## {version.group(1) if version else '?'} ({date.group(1) if date else '?'})"
                if line.strip() != want:
                    self.report(CHANGELOG, number, f"the latest release is {line[3:].strip()!r}; "
                                f"CMakeLists.txt says {want[3:]!r}")
                return
        self.report(CHANGELOG, 0, "no release heading")

    def is_path(self, word):
        if not word or word[0] in "/~$%-" or "://" in word or any(c in word for c in "=$@\\<>{}"):
            return False
        if "/" in word:
            return word.split("/")[0] in self.tree.top or extension(word) in EXTENSIONS
        if word in self.tree.top:
            return "." in word or word.isupper()  # LICENSE, .clang-format, CMakeLists.txt
        return extension(word) in EXTENSIONS and not any(c in word for c in "*?[")

    def resolve(self, path, folder):
        """The tracked file a path names, "" for a folder or glob, None when
        nothing matches."""
        if any(c in path for c in "*?["):
            if "/" not in path:
                return ""  # a pattern such as '*.cpp', not a reference
            return "" if self.tree.glob(path) else None
        if "/" in path or path in self.tree.top:
            if path.rstrip("/") in self.tree.file_set:
                return path
            return "" if self.tree.has(path) else None
        named = self.tree.by_name.get(path, [])
        if folder:
            named = [f for f in named if f.startswith(folder)]
        return named[0] if named else None

    def check_doc(self, doc):
        text = self.tree.text(doc)
        if text is None:
            self.report(doc, 0, "no such page")
            return
        rows = {}
        presets_listed = doc not in PRESET_LISTS
        for kind, block in blocks(text.splitlines()):
            spans = list(spans_of(kind, block))
            folder = ""
            if kind == "row":
                first = block[0][1].strip().strip("|").split("|")[0].strip()
                m = re.fullmatch(r"`([^`]+/)`", first)
                if m and self.tree.has(m.group(1)):
                    folder = m.group(1)
                    rows[folder] = (block[0][0], spans)
            self.check_spans(doc, kind, spans, folder)
            if kind == "text" and any(span.text == PRESET_LISTS.get(doc) for span in spans):
                self.check_presets(doc, block[0][0], spans)
                presets_listed = True
        if not presets_listed:
            self.report(doc, 0, f"no paragraph names `{PRESET_LISTS[doc]}` and the presets")
        for folder in self.folder_rows.get(doc, []):
            self.check_folder_row(doc, folder, rows.get(folder))

    def check_spans(self, doc, kind, spans, folder):
        # (file, line range or None) of the last path:Name, for names listed after it
        listed_after = None
        pending = []  # names that may be followed by "(`path`)"
        for span in spans:
            word = span.text.strip()
            if kind == "fence" or " " in word:
                words = [w.lstrip(STRIP_LEFT).rstrip(STRIP_RIGHT) for w in word.split()]
            else:
                words = [word.lstrip(STRIP_LEFT).rstrip(",.;\"')")]
            single = len(words) == 1
            name = words[0] if single else ""
            if single and IDENTIFIER.match(name) and not self.is_path(name):
                symbol = name.removesuffix("()")
                if listed_after and CONTINUES[listed_after[1]].match(span.gap):
                    self.check_symbol(doc, span.line, listed_after[0], symbol, None)
                    listed_after = (listed_after[0], "list")
                else:
                    listed_after = None
                if pending and LIST_GAP.match(span.gap):
                    pending.append((span.line, symbol))
                else:
                    pending = [(span.line, symbol)]
                if TESTISH.match(symbol):
                    self.check_defined(doc, span.line, symbol)
                continue
            if single and TEST_NAME.match(name) and extension(name) not in EXTENSIONS:
                self.check_test(doc, span.line, *TEST_NAME.match(name).groups())
                listed_after, pending = None, []
                continue
            before, pending = (pending if BRACKET_GAP.match(span.gap) else []), []
            listed_after = None
            for word in words:
                found = self.check_word(doc, span.line, word, folder)
                if found and single:
                    path, where, symbol = found
                    # a.cpp:F, G and H; a.cpp (F, G); a.cpp:F (G, H)
                    if not where:
                        listed_after = (path, "symbol" if symbol else "path")
                    for line, name in before:
                        self.check_symbol(doc, line, path, name, where)

    def check_word(self, doc, line, word, folder):
        """Checks one word; for a file it names, returns (file, line range
        or None, whether a symbol came with it)."""
        if word.startswith("./"):
            word = word[2:]
        path, _, rest = word.partition(":")
        if path.startswith(GENERATED_PREFIXES) or path in GENERATED_NAMES:
            return None
        if not self.is_path(path):
            return None
        file = self.resolve(path, folder)
        if file is None:
            where = f" under {folder}" if folder and "/" not in path else ""
            self.report(doc, line, f"`{word}`: {path} is not in the tree{where}")
            return None
        if not rest:
            return (file, None, False) if file else None
        if not file:
            self.report(doc, line, f"`{word}`: {path} is not a file")
            return None
        lines = LINE_PART.match(rest)
        if lines:
            first = int(lines.group(1))
            last = int(lines.group(2) or first)
            count = len(self.tree.text(file).splitlines())
            if not 1 <= first <= last <= count:
                self.report(doc, line, f"`{word}`: {file} has {count} lines")
                return None
            return file, (first, last), False
        if IDENTIFIER.match(rest):
            self.check_symbol(doc, line, file, rest.removesuffix("()"), None)
            return file, None, True
        return None

    def check_symbol(self, doc, line, file, symbol, where):
        text = self.tree.text(file) or ""
        # vcl::win32::Dispatch is what the page calls Dispatch.
        pattern = re.compile(r"(?<!\w)" + re.escape(symbol) + r"(?!\w)")
        if where is None:
            if not pattern.search(text):
                self.report(doc, line, f"`{symbol}` does not occur in {file}")
            return
        first, last = where
        near = text.splitlines()[max(first - 1 - LINE_SLACK, 0) : last + LINE_SLACK]
        if not any(pattern.search(l) for l in near):
            self.report(doc, line, f"`{symbol}` is not within {LINE_SLACK} lines of {file}:{first}")

    def sources(self):
        for f in self.tree.files:
            if f.endswith(SOURCE_EXTENSIONS):
                yield f, self.tree.text(f) or ""

    def check_test(self, doc, line, suite, case):
        pattern = re.compile(r"\bTEST(?:_F|_P)?\(\s*" + suite + r"\s*,\s*" + case + r"\s*\)")
        if not any(pattern.search(text) for _, text in self.sources()):
            self.report(doc, line, f"`{suite}.{case}`: no TEST, TEST_F or TEST_P of that name")

    def check_defined(self, doc, line, name):
        pattern = re.compile(r"(?<!\w)" + re.escape(name) + r"(?!\w)")
        for f in self.tree.files:
            if f.endswith(".md") or extension(f) in {"png", "ico"}:
                continue
            if pattern.search(os.path.basename(f)) or pattern.search(self.tree.text(f) or ""):
                return
        self.report(doc, line, f"`{name}`: nothing in the tree defines it")

    def check_presets(self, doc, line, spans):
        try:
            presets = json.loads(self.tree.text("CMakePresets.json") or "")["configurePresets"]
        except (ValueError, KeyError):
            self.report(doc, line, "CMakePresets.json holds no configure presets")
            return
        visible = {p["name"] for p in presets if not p.get("hidden")}
        named = {s.text: s.line for s in spans if " " not in s.text and not self.is_path(s.text)}
        for name in sorted(visible - set(named)):
            self.report(doc, line, f"the preset list leaves out `{name}`")
        for name in sorted(set(named) - visible):
            self.report(doc, named[name], f"`{name}` is not a preset of CMakePresets.json")

    def check_folder_row(self, doc, folder, row):
        if row is None:
            self.report(doc, 0, f"no row of the folder table names `{folder}`")
            return
        line, spans = row
        named = set()
        for span in spans:
            for word in span.text.split():
                base = word.strip(STRIP_LEFT + STRIP_RIGHT).rsplit("/", 1)[-1]
                named.add(base)
                named.add(base.split(".")[0])
        for f in self.tree.files:
            if os.path.dirname(f) + "/" != folder or not f.endswith(SOURCE_EXTENSIONS):
                continue
            base = os.path.basename(f)
            if base not in named and base.split(".")[0] not in named:
                self.report(doc, line, f"the `{folder}` row does not name {base}")


def pages_of(tree):
    return [f for f in tree.files if f.startswith(PAGES) and f.count("/") == 1 and f.endswith(".md")]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--folder-row", action="append", metavar="DOC:FOLDER/",
                        help="a row that must name each source file of its folder (instead of FOLDER_ROWS)")
    parser.add_argument("docs", nargs="*")
    args = parser.parse_args(argv[1:])
    folder_rows = None
    if args.folder_row:
        folder_rows = {}
        for item in args.folder_row:
            doc, _, folder = item.partition(":")
            folder_rows.setdefault(doc, []).append(folder)
    tree = Tree(os.path.abspath(args.root))
    checker = Checker(tree, folder_rows)
    if not args.docs:
        args.docs = [README] + pages_of(tree)
    for doc in args.docs:
        checker.check_doc(doc)
    if README in args.docs:
        checker.check_page_index()
    checker.check_changelog()
    order = {doc: i for i, doc in enumerate(args.docs + [CHANGELOG])}
    for doc, line, message in sorted(checker.findings, key=lambda f: (order.get(f[0], 0), f[1])):
        print(f"{doc}:{line}: {message}")
    if checker.findings:
        print(f"{len(checker.findings)} references the tree no longer holds", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
