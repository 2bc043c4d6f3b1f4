#!/usr/bin/env python3
"""For a compiler without -fexec-charset=CP1251 (clang): a copy of each C++
source whose plain string and character literals hold Windows-1251 bytes,
written as octal escapes, so that they compile to what gcc makes of the UTF-8
original. Comments and u"", U"", u8"" and L"" literals are left as they are.

  Cp1251Literals.py OUTDIR BASE SOURCE...

A copy keeps the source's path below BASE, under OUTDIR.

For each SOURCE prints one line: the copy's path, or "-" when the source has
no such literal and can be compiled as it is. A copy is written only when its
text changes, so that an unchanged source is not compiled again.
"""
import os
import sys


def recode(text, path):
    out = []
    i, n = 0, len(text)
    changed = False
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(text[i:end])
            i = end
        elif c in "\"'":
            # The prefix is the identifier right before the quote; a quote
            # after a digit or another identifier is a digit separator.
            j = i
            while j > 0 and (text[j - 1].isalnum() or text[j - 1] == "_"):
                j -= 1
            prefix = text[j:i]
            if c == "'" and prefix not in ("", "u", "U", "L", "u8"):
                out.append(c)
                i += 1
                continue
            if prefix.endswith("R") and c == '"':
                open_paren = text.index("(", i)
                close = ")" + text[i + 1:open_paren] + '"'
                end = text.index(close, open_paren) + len(close)
                body = text[i:end]
                if prefix == "R" and any(ord(ch) > 127 for ch in body):
                    raise SystemExit(f"{path}: a raw string cannot hold Windows-1251 escapes")
                out.append(body)
                i = end
                continue
            plain = prefix not in ("u", "U", "L", "u8")
            out.append(c)
            i += 1
            while i < n and text[i] != c:
                ch = text[i]
                if ch == "\\":
                    out.append(text[i:i + 2])
                    i += 2
                    continue
                if ch == "\n":
                    raise SystemExit(f"{path}: a literal runs past the end of its line")
                if plain and ord(ch) > 127:
                    try:
                        encoded = ch.encode("cp1251")
                    except UnicodeEncodeError:
                        raise SystemExit(f"{path}: {ch!r} has no Windows-1251 byte") from None
                    out.append("".join(f"\\{b:03o}" for b in encoded))
                    changed = True
                else:
                    out.append(ch)
                i += 1
            out.append(c)
            i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out), changed


def main():
    outdir, base, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    for source in sources:
        with open(source, encoding="utf-8") as f:
            text, changed = recode(f.read(), source)
        if not changed:
            print("-")
            continue
        target = os.path.join(outdir, os.path.relpath(os.path.abspath(source), base))
        old = None
        if os.path.exists(target):
            with open(target, encoding="ascii", errors="replace") as f:
                old = f.read()
        if old != text:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8") as f:
                f.write(text)
        print(target)


if __name__ == "__main__":
    main()
