#!/usr/bin/env python3
"""How makebook's time and memory grow with its input: Markdown and book
sources of 1, 10 and 100 MB (far more than a book holds), a single line of
the same size, and the shapes that cost more than their size: deeply
nested lists, table rows of many cells, a paragraph of many links. A book holds 64,512 bytes of text, so
makebook should stop once it is certainly over and never cost more than a
few times the input's size in memory or a second a megabyte.

  bench/makebook_input_size.py BUILD_DIR [--sizes 1,10,100] [--keep DIR]

For each input it prints the exit status, the wall time, the peak resident
memory (of makebook alone, from the kernel's accounting of the child) and
both per megabyte of input, and makebook's first message. It needs GNU time
(/usr/bin/time), which scripts/install-deps installs. The inputs are
made here from a few lines of the project's own; --keep writes them into DIR
instead of a temporary folder.
"""

import pathlib
import subprocess
import sys
import tempfile
import time

MB = 1 << 20

PROSE = [
    "The reader moves through the text with the arrow keys; **the menu** comes first.",
    "Information that you need is found by *searching*; the search ignores case.",
    "A link to [the project](https://example.org/project) and `code` follow.",
    "Everything here was written for the benchmark; nothing in it means much.",
]


def markdown_block(k):
    """About 1 KB of Markdown of the common kinds, numbered k."""
    out = [f"## Part {k}", ""]
    out += [" ".join(PROSE[(k + i) % len(PROSE)] for i in range(3)), ""]
    out += ["- one item of a list", "- another item", "  - a nested one", ""]
    out += ["```", f"code line {k}", "  indented code", "```", ""]
    out += ["| a | b |", "|---|---|", f"| {k} | two |", ""]
    out += ["> a quote of " + PROSE[k % len(PROSE)], ""]
    return "\n".join(out) + "\n"


def book_block(k):
    """About 1 KB of book source: a section, prose lines, a drawing line."""
    out = [f".section Part {k}"]
    for i in range(10):
        out.append(PROSE[(k + i) % len(PROSE)].replace("**", "{b}", 1).replace("**", "{/b}")
                   .replace("*", "").replace("`", ""))
    out.append(".draw 1E:20*\u2591 1F:40*\u2588")
    return "\n".join(out) + "\n"


def repeated(block, size):
    """Blocks 0, 1, 2, ... up to size bytes, as pieces to write one by one."""
    total = 0
    k = 0
    while total < size:
        text = block(k)
        yield text
        total += len(text.encode())
        k += 1


def one_line(size):
    piece = "word " * 20000
    for _ in range(size // len(piece)):
        yield piece
    yield "end\n"


def nested_list(depth, words):
    """One list item nested depth deep, its text words words long."""
    yield "- " * depth + " ".join(f"w{i}" for i in range(words)) + "\n"


def nested_indented(depth, words):
    """Items nested by indentation, one a line, the deepest holding the words."""
    for d in range(depth):
        yield " " * (2 * d) + f"- level {d}\n"
    yield " " * (2 * depth) + "- " + " ".join(f"w{i}" for i in range(words)) + "\n"


def wide_table(columns, rows):
    """A table of two columns whose body rows hold many cells."""
    yield "|a|b|\n|-|-|\n"
    for _ in range(rows):
        yield "|" + "c|" * columns + "\n"


def many_links(count):
    """One paragraph of links to as many addresses."""
    yield " ".join(f"[]({i})" for i in range(count)) + "\n"


def inputs(sizes):
    for mb in sizes:
        size = mb * MB
        yield f"markdown-{mb}MB.md", lambda s=size: repeated(markdown_block, s)
        yield f"book-{mb}MB.book", lambda s=size: repeated(book_block, s)
        yield f"markdown-line-{mb}MB.md", lambda s=size: one_line(s)
        yield f"book-line-{mb}MB.book", lambda s=size: one_line(s)
    yield "list-3000-deep.md", lambda: nested_list(3000, 10000)
    yield "list-5000-deep.md", lambda: nested_list(5000, 100000)
    yield "list-3000-indented.md", lambda: nested_indented(3000, 10000)
    yield "table-30000-cells.md", lambda: wide_table(30000, 3)
    yield "links-200000.md", lambda: many_links(200000)


def run(makebook, path, out):
    """Exit status, seconds, peak resident bytes and the first message of one
    makebook run, measured by GNU time (so that the peak is makebook's own)."""
    with tempfile.NamedTemporaryFile("r") as measured:
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", measured.name,
                               makebook, "image", str(path), "-o", str(out)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        seconds = time.monotonic() - start
        peak_kb = int(measured.read().split()[-1])
    first = done.stderr.decode("utf-8", "replace").split("\n", 1)[0]
    return done.returncode, seconds, peak_kb * 1024, first


def main(argv):
    args = argv[1:]
    sizes = [1, 10, 100]
    keep = None
    if "--sizes" in args:
        i = args.index("--sizes")
        sizes = [int(s) for s in args[i + 1].split(",")]
        del args[i:i + 2]
    if "--keep" in args:
        i = args.index("--keep")
        keep = pathlib.Path(args[i + 1])
        del args[i:i + 2]
    if len(args) != 1:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    makebook = str(pathlib.Path(args[0]) / "makebook")
    with tempfile.TemporaryDirectory() as tmp:
        work = keep or pathlib.Path(tmp)
        work.mkdir(parents=True, exist_ok=True)
        print("input | bytes | exit | seconds | peak MB | s/MB | peak/size | first message")
        for name, make in inputs(sizes):
            path = work / name
            with path.open("w", encoding="utf-8") as f:
                for piece in make():
                    f.write(piece)
            size = path.stat().st_size
            code, seconds, peak, first = run(makebook, path, pathlib.Path(tmp) / "out.img")
            print(f"{name} | {size:,} | {code} | {seconds:.2f} | {peak / MB:.0f} | "
                  f"{seconds / (size / MB):.3f} | {peak / size:.1f} | {first[:110]}",
                  flush=True)
            if keep is None:
                path.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
