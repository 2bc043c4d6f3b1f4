#!/usr/bin/env python3
"""scripts/check-docs.py against a small tree of its own: a page where each
kind of reference appears once as it should and once gone stale. Exactly
the stale ones must be reported, each at its own line."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-docs.py")

FILES = {
    "CMakeLists.txt": "project(Demo VERSION 2.0.0 LANGUAGES CXX)\nset(QW_RELEASE_DATE 2027-01-15)\n",
    "CMakePresets.json": '{"version": 6, "configurePresets": [{"name": "base", "hidden": true},'
    ' {"name": "release"}, {"name": "test"}]}\n',
    "src/Calc.cpp": "// one\nint Alpha()\n{\n    return 1;\n}\n\nvoid Beta() {}\n\nvoid Gamma() {}\n",
    "src/Calc.h": "int Alpha();\n",
    "src/Extra.cpp": "void Delta() {}\n",
    "tests/CalcTest.cpp": "TEST(CalcSuite, AddsUp) {}\nTEST_F(CalcFixture, Holds) {}\n",
    "tests/CMakeLists.txt": "add_test(NAME CalcTest COMMAND CalcTest)\n",
    "scripts/run.sh": "true\n",
}

# Each line of the page, and what the checker must say of it: None for a
# line that is right, else a piece of the one message for that line.
PAGE = [
    ("# A page", None),
    ("", None),
    ("`scripts/run.sh` runs it; `bash scripts/run.sh --fast` too.", None),
    ("", None),
    ("`scripts/gone.sh` was removed.", "scripts/gone.sh is not in the tree"),
    ("", None),
    ("`src/` and `src/*.cpp` and `tests/CMakeLists.txt`.", None),
    ("", None),
    ("`src/*.py` matches nothing.", "src/*.py is not in the tree"),
    ("", None),
    ("`src/Calc.cpp:9` and `src/Calc.cpp:2-5` are in range.", None),
    ("", None),
    ("`src/Calc.cpp:10` is past the end.", "has 9 lines"),
    ("", None),
    ("`src/Calc.cpp:Alpha`, `Beta` and `Gamma`; `Calc.cpp:Gamma`.", None),
    ("", None),
    ("`src/Calc.cpp:Omega` is gone.", "`Omega` does not occur in src/Calc.cpp"),
    ("", None),
    ("`src/Calc.cpp:Alpha`, `Beta` and `Epsilon` are listed.", "`Epsilon` does not occur in src/Calc.cpp"),
    ("", None),
    ("`Alpha` and `Beta` (`src/Calc.cpp`) are declared there.", None),
    ("", None),
    ("`Zeta` (`src/Calc.cpp`) is not.", "`Zeta` does not occur in src/Calc.cpp"),
    ("", None),
    ("`Alpha` (`src/Calc.cpp:2`) is on its line.", None),
    ("", None),
    ("`Gamma` (`src/Calc.cpp:4`) is five lines further on.", None),
    ("", None),
    ("`Gamma` (`src/Calc.h:1`) is in another file.", "`Gamma` is not within 5 lines of src/Calc.h:1"),
    ("", None),
    ("`src/Calc.cpp` (`Delta`) is in Extra.cpp.", "`Delta` does not occur in src/Calc.cpp"),
    ("", None),
    ("`CalcSuite.AddsUp` and `CalcFixture.Holds` pass.", None),
    ("", None),
    ("`CalcSuite.Subtracts` does not.", "`CalcSuite.Subtracts`: no TEST"),
    ("", None),
    ("`CalcTest` is defined, `GoneTest` is not.", "`GoneTest`: nothing in the tree defines it"),
    ("", None),
    ("`Calc.h` is found by its name; `Missing.h` is not.", "Missing.h is not in the tree"),
    ("", None),
    ("Outputs: `build/test/app/demo`, `dist/demo.deb`, `/usr/bin/python3`, `https://example.org/x.cpp`.", None),
    ("", None),
    ("```sh", None),
    ("bash scripts/run.sh", None),
    ("bash scripts/fast.sh --now", "scripts/fast.sh is not in the tree"),
    ("```", None),
    ("", None),
    ("| folder | what is there |", None),
    ("|---|---|", None),
    ("| `src/` | `Calc.cpp`, `Calc.h` |", "the `src/` row does not name Extra.cpp"),
    ("", None),
    ("Presets (`cmake --list-presets`): `release`, `bogus`.", "the preset list leaves out `test`"),
]
# The preset line has a second finding.
EXTRA = {len(PAGE): "`bogus` is not a preset"}


class CheckDocsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="check-docs-")
        root = self.dir.name
        self.root = root
        files = dict(FILES)
        files["docs/DEVELOPING.md"] = "".join(line + "\n" for line, _ in PAGE)
        files["CHANGELOG.md"] = "# Changelog\n\n## 2.0.0 (2027-01-15)\n"
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
        subprocess.run(git[:3] + ["init", "-q"], check=True)
        subprocess.run(git + ["add", "-A"], check=True)

    def tearDown(self):
        self.dir.cleanup()

    def run_checker(self, *docs):
        result = subprocess.run([sys.executable, CHECKER, "--root", self.root, "--folder-row", "docs/DEVELOPING.md:src/",
                                 *docs], capture_output=True, text=True)
        findings = {}
        for line in result.stdout.splitlines():
            doc, number, message = line.split(":", 2)
            findings.setdefault((doc, int(number)), []).append(message.strip())
        return result.returncode, findings

    def test_reports_exactly_the_stale_references(self):
        code, findings = self.run_checker("docs/DEVELOPING.md")
        expected = {}
        for number, (_, message) in enumerate(PAGE, 1):
            if message:
                expected.setdefault(number, []).append(message)
        for number, message in EXTRA.items():
            expected.setdefault(number, []).append(message)
        self.assertEqual(code, 1)
        got = {number: messages for (doc, number), messages in findings.items() if doc == "docs/DEVELOPING.md"}
        self.assertEqual(sorted(got), sorted(expected), "\n".join(f"{n}: {m}" for n, m in sorted(got.items())))
        for number, pieces in expected.items():
            self.assertEqual(len(got[number]), len(pieces), got[number])
            for piece in pieces:
                self.assertTrue(any(piece in m for m in got[number]), f"line {number}: {got[number]} lacks {piece!r}")
        self.assertEqual([key for key in findings if key[0] != "docs/DEVELOPING.md"], [])

    def test_a_page_of_good_references_passes(self):
        good = "".join(line + "\n" for line, message in PAGE[:-1] if message is None and not line.startswith("|"))
        with open(os.path.join(self.root, "good.md"), "w", encoding="utf-8") as f:
            f.write(good)
        subprocess.run(["git", "-C", self.root, "add", "good.md"], check=True)
        code, findings = self.run_checker("good.md")
        self.assertEqual((code, findings), (0, {}))

    def test_the_changelog_follows_the_release_date(self):
        with open(os.path.join(self.root, "CHANGELOG.md"), "w", encoding="utf-8") as f:
            f.write("# Changelog\n\n## 2.0.0 (unreleased)\n\n## 1.0.0 (2026-01-01)\n")
        code, findings = self.run_checker()
        self.assertEqual(code, 1)
        self.assertIn(("CHANGELOG.md", 3), findings)
        self.assertIn("'2.0.0 (2027-01-15)'", findings[("CHANGELOG.md", 3)][0])

    def test_every_page_of_docs_is_checked_and_named_by_the_readmes_last_section(self):
        # docs/EXTRA.md holds a stale reference and the README's last section
        # leaves it out; docs/DEVELOPING.md is named there.
        pages = {
            "README.md": "# Demo\n\n## Use\n\n`docs/EXTRA.md` is named, but not here.\n\n"
            "## For developers\n\n- `docs/DEVELOPING.md`: the guide.\n",
            "docs/EXTRA.md": "# Extra\n\n`scripts/gone.sh` was removed.\n",
        }
        for path, text in pages.items():
            with open(os.path.join(self.root, path), "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run(["git", "-C", self.root, "add", "-A"], check=True)
        code, findings = self.run_checker()
        self.assertEqual(code, 1)
        self.assertEqual(findings[("README.md", 7)], ["the last section does not name docs/EXTRA.md"])
        self.assertIn("scripts/gone.sh is not in the tree", findings[("docs/EXTRA.md", 3)][0])
        self.assertIn(("docs/DEVELOPING.md", 5), findings, "the guide itself is checked by default")


if __name__ == "__main__":
    unittest.main()
