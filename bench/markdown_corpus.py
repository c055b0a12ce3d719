#!/usr/bin/env python3
"""Makes a book of every real Markdown document in a corpus folder and says,
in a table a document, how good a book it is:

  title     the book has a running title
  line 1    the first section starts at line 1 (every line reachable from the menu),
            or the book has no sections and so no menu
  blank     every section after the first follows an empty line
  names     every section name fits the menu's columns (40, 38 or 22)
  bytes     no control byte but CR LF in the text the book program writes
  words     share of the words a browser shows for the same Markdown
            (cmark-gfm's HTML with raw HTML kept) that the book's text holds
  msgs      lines makebook printed on stderr

The CommonMark examples of the corpus (a file commonmark-*.txt) are each made
into a book too: every one must build (exit 0), or say it has nothing to show
(exit 1 with a message); a crash, a signal or a hang fails.

  bench/markdown_corpus.py BUILD_DIR [CORPUS_DIR] [--strict]

The exit status is 1 when a document does not build, writes a control
byte, or an example fails; with --strict also when any document misses a
goal. A missing corpus folder gives 77 (the test is skipped).
"""

import collections
import concurrent.futures
import html.parser
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unicodedata

WORD_SHARE_GOAL = 0.98
MESSAGE_GOAL = 20
EXAMPLE_TIMEOUT = 10


class BrowserText(html.parser.HTMLParser):
    """The text a browser shows of a page: no comments, scripts or styles."""

    HIDDEN = {"script", "style", "head", "template"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.hidden = 0

    def handle_starttag(self, tag, attrs):
        if tag in self.HIDDEN:
            self.hidden += 1
        self.parts.append(" ")

    def handle_endtag(self, tag):
        if tag in self.HIDDEN and self.hidden:
            self.hidden -= 1
        self.parts.append(" ")

    def handle_data(self, data):
        if not self.hidden:
            self.parts.append(data)


def words(text):
    """Lower-case words of Latin letters and digits, accents and strokes taken
    off (glibc's iconv writes "Đuza" as "Duza", as the book does)."""
    plain = unicodedata.normalize("NFKD", text)
    plain = "".join(c for c in plain if not unicodedata.combining(c))
    plain = subprocess.run(["iconv", "-f", "UTF-8", "-t", "ASCII//TRANSLIT"], input=plain,
                           capture_output=True, text=True, check=True,
                           env={**os.environ, "LC_ALL": "C.UTF-8"}).stdout
    return re.findall(r"[a-z0-9]+", plain.lower())


def browser_words(markdown_path):
    page = subprocess.run(
        ["cmark-gfm", "--unsafe", "-e", "table", "-e", "strikethrough", "-e", "autolink",
         "-e", "tagfilter", "-e", "tasklist", "-e", "footnotes", str(markdown_path)],
        check=True, capture_output=True).stdout.decode("utf-8", "replace")
    parser = BrowserText()
    parser.feed(page)
    return words("".join(parser.parts))


def book_facts(makebook, program):
    """Title, line count and sections (name, first line) from makebook check."""
    out = subprocess.run([makebook, "check", str(program)], capture_output=True,
                         check=True).stdout.decode("utf-8", "replace")
    title = re.search(r'^title: "(.*)"$', out, re.M).group(1)
    sections = [(m.group(1), int(m.group(2).replace(",", "")))
                for m in re.finditer(r'^\s+\d+\. "(.*)", from line ([\d,]+)$', out, re.M)]
    return title, sections


def menu_width(count):
    if count <= 16:
        return 40
    if count <= 32:
        return 38
    return 22


def judge(makebook, markdown_path, work):
    program = work / markdown_path.stem
    build = subprocess.run([makebook, "build", str(markdown_path), "-o", str(program)],
                           capture_output=True)
    messages = build.stderr.decode("utf-8", "replace").splitlines()
    row = {"doc": markdown_path.name, "build": build.returncode, "msgs": len(messages)}
    if build.returncode != 0:
        row["first message"] = messages[0] if messages else ""
        return row
    title, sections = book_facts(makebook, program)
    text = subprocess.run([str(program)], capture_output=True, check=True).stdout
    lines = text.split(b"\r\n")[2:]  # two empty lines come first
    row["title"] = bool(title.strip())
    row["line 1"] = not sections or sections[0][1] == 1
    row["blank"] = all(start == 1 or (start - 2 < len(lines) and not lines[start - 2].strip())
                       for _, start in sections)
    row["names"] = all(len(name.rstrip()) <= menu_width(len(sections)) for name, _ in sections)
    row["bytes"] = not re.search(rb"[\x00-\x09\x0b\x0c\x0e-\x1f]", text)
    shown = collections.Counter(browser_words(markdown_path))
    kept = collections.Counter(words(text.decode("cp437")))
    total = sum(shown.values())
    row["words"] = sum(min(n, kept[w]) for w, n in shown.items()) / total if total else 1.0
    return row


def passes(row):
    return (row["build"] == 0 and row["title"] and row["line 1"] and row["blank"]
            and row["names"] and row["bytes"] and row["words"] >= WORD_SHARE_GOAL
            and row["msgs"] <= MESSAGE_GOAL)


def examples(corpus):
    """The Markdown of each CommonMark example, with its line in the file."""
    fence = "`" * 32
    for path in sorted(corpus.glob("commonmark-*.txt")):
        text = path.read_text(encoding="utf-8").split("\n")
        i = 0
        while i < len(text):
            if text[i].startswith(fence + " example"):
                start = i + 1
                body = []
                i += 1
                while i < len(text) and text[i] != ".":
                    body.append(text[i])
                    i += 1
                while i < len(text) and text[i] != fence:
                    i += 1
                yield path.name, start, "\n".join(body).replace("\u2192", "\t") + "\n"
            i += 1


def try_example(makebook, work, index, markdown):
    """The exit code of one example's build ("hang" past the time limit), and
    whether it said anything."""
    source = work / f"example{index}.md"
    source.write_text(markdown, encoding="utf-8")
    try:
        run = subprocess.run([makebook, "build", str(source), "-o", str(work / f"example{index}")],
                             capture_output=True, timeout=EXAMPLE_TIMEOUT)
        return run.returncode, bool(run.stderr.strip())
    except subprocess.TimeoutExpired:
        return "hang", False


def try_examples(makebook, corpus, work):
    counts = collections.Counter()
    failures = []
    found = list(examples(corpus))
    # The examples are small and many: they are built side by side.
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = pool.map(lambda e: try_example(makebook, work, e[0], e[1][2]), enumerate(found))
        for (name, line, _), (code, said) in zip(found, results):
            if code == 0:
                counts["built"] += 1
            elif code == 1 and said:
                counts["nothing to show"] += 1
            else:
                counts["failed"] += 1
                failures.append(f"{name}:{line}: exit {code}")
    return counts, failures


def main(argv):
    strict = "--strict" in argv
    args = [a for a in argv[1:] if a != "--strict"]
    if not args:
        print(__doc__.strip().split("\n\n")[-2], file=sys.stderr)
        return 2
    makebook = str(pathlib.Path(args[0]) / "makebook")
    corpus = pathlib.Path(args[1] if len(args) > 1 else "../shared/corpus")
    if not corpus.is_dir():
        print(f"no corpus folder {corpus}", file=sys.stderr)
        return 77
    good = True  # every goal met
    sound = True  # every document built without a control byte, every example sound
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        columns = ["doc", "build", "title", "line 1", "blank", "names", "bytes", "words", "msgs"]
        print(" | ".join(columns))
        for path in sorted(corpus.glob("*.md")):
            if path.name == "README.md":
                continue  # the corpus's own description
            row = judge(makebook, path, work)
            cells = []
            for c in columns:
                v = row.get(c, "-")
                cells.append(f"{v:.3f}" if isinstance(v, float) else str(v))
            print(" | ".join(cells) + ("" if row["build"] == 0 else "  " + row["first message"]))
            good = good and row["build"] == 0 and passes(row)
            sound = sound and row["build"] == 0 and row["bytes"]
        counts, failures = try_examples(makebook, corpus, work)
        print("CommonMark examples: " + ", ".join(f"{n} {k}" for k, n in sorted(counts.items())))
        for failure in failures:
            print("  " + failure)
        good = good and not failures
        sound = sound and not failures
    return 0 if sound and (good or not strict) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
