#!/usr/bin/env python3
"""Reads an exported text file with the csv module and an exported HTML page
with html.parser, as another program would, and compares their cells with
the values the diary holds (expected.json, written by tst_ExportReader).

    read_export.py FOLDER SEPARATOR REPLACE [CALC_CSV]

FOLDER holds export.txt, export.html and expected.json. SEPARATOR names the
separator of the text file (tab, semicolon, colon, comma); REPLACE is "_"
when the export replaced the separator inside texts by "_", "-" when it
wrote them as they are. The text file is read as a spreadsheet reads
delimited text (RFC 4180: a cell in double quotes may hold the separator,
doubled double quotes and line breaks), strictly. CALC_CSV, when given, is
the same file as LibreOffice read it, saved again as UTF-8 CSV with ","
and every cell in quotes; its cells must be the csv module's.

Exits 0 when every cell matches, 1 with a list of the differences
otherwise."""

import csv
import html.parser
import json
import os
import re
import sys


def keyed(header):
    """Column titles, the k-th repeat of a title named "title#k"."""
    seen = {}
    keys = []
    for title in header:
        seen[title] = seen.get(title, 0) + 1
        keys.append(title if seen[title] == 1 else "%s#%d" % (title, seen[title]))
    return keys


def one_line(text):
    return text.replace("\r", " ").replace("\n", " ")


def compare(kind, header, rows, expected, transform, problems):
    keys = keyed(header)
    if len(rows) != len(expected["activities"]):
        problems.append("%s: %d rows for %d activities" % (kind, len(rows), len(expected["activities"])))
    if len(header) != expected["columns"]:
        problems.append("%s: %d header cells, the export counted %d" % (kind, len(header), expected["columns"]))
    for number, (row, activity) in enumerate(zip(rows, expected["activities"]), start=1):
        if len(row) != len(header):
            problems.append("%s row %d: %d cells under %d headers" % (kind, number, len(row), len(header)))
            continue
        cells = dict(zip(keys, row))
        for title, value in activity.items():
            key = transform(title)
            if key not in cells:
                problems.append("%s row %d: no column %r" % (kind, number, key))
            elif cells[key] != transform(value):
                problems.append("%s row %d, %r: %r, the diary holds %r" % (kind, number, key, cells[key], transform(value)))


SEPARATORS = {"tab": "\t", "semicolon": ";", "colon": ":", "comma": ","}


def read_text(path, separator):
    with open(path, encoding="cp1252", newline="") as stream:
        raw = stream.read()
    if raw.count("\n") != raw.count("\r\n"):
        raise ValueError("a line of the text file does not end in CR LF")
    with open(path, encoding="cp1252", newline="") as stream:
        lines = list(csv.reader(stream, delimiter=separator, quotechar='"', doublequote=True, strict=True))
    return lines


def without_trailing_empty(cells):
    cells = list(cells)
    while cells and cells[-1] == "":
        cells.pop()
    return cells


def read_calc(path):
    with open(path, encoding="utf-8-sig", newline="") as stream:
        return list(csv.reader(stream, delimiter=",", quotechar='"', doublequote=True, strict=True))


class TableReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None
        self.before_table = []

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = []
        elif tag == "br" and self.cell is None and not self.rows:
            self.before_table.append("")

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.rows[-1].append("".join(self.cell))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)
        elif not self.rows and data.strip():
            self.before_table.append(data.strip())


def main():
    folder = sys.argv[1]
    separator = SEPARATORS[sys.argv[2]]
    replace = sys.argv[3] != "-"
    with open(os.path.join(folder, "expected.json"), encoding="utf-8") as stream:
        expected = json.load(stream)
    problems = []

    def as_text(value):
        value = one_line(value)
        return value.replace(separator, sys.argv[3]) if replace else value

    try:
        lines = read_text(os.path.join(folder, "export.txt"), separator)
    except csv.Error as error:
        problems.append("text: the csv module cannot read the file: %s" % error)
        lines = []
    if len(lines) < 4:
        problems.append("text: %d lines" % len(lines))
    else:
        title, date, empty, header, rows = lines[0], lines[1], lines[2], lines[3], lines[4:]
        if title != [as_text(expected["title"])] or date != [expected["date"]] or empty != []:
            problems.append("text: intro %r %r %r" % (title, date, empty))
        compare("text", header, rows, expected, as_text, problems)
    if len(sys.argv) > 4:
        calc = read_calc(sys.argv[4])
        if len(calc) != len(lines):
            problems.append("calc: %d lines, the csv module read %d" % (len(calc), len(lines)))
        # Calc fills every line with empty cells up to its widest one: the
        # empty cells at the end of a line are compared as none.
        for number, (mine, theirs) in enumerate(zip(lines, calc), start=1):
            if without_trailing_empty(mine) != without_trailing_empty(theirs):
                problems.append("calc line %d: %r, the csv module read %r" % (number, theirs, mine))

    with open(os.path.join(folder, "export.html"), "rb") as stream:
        raw = stream.read()
    # As a browser does: in the character set the page declares.
    declared = re.search(rb"charset=([A-Za-z0-9_-]+)", raw)
    if not declared:
        problems.append("html: no character set declared")
    page = raw.decode(declared.group(1).decode("ascii") if declared else "cp1252")
    reader = TableReader()
    reader.feed(page)
    reader.close()
    if expected["title"] not in reader.before_table or expected["date"] not in reader.before_table:
        problems.append("html: title and date %r" % reader.before_table)
    if not reader.rows:
        problems.append("html: no table")
    else:
        compare("html", reader.rows[0], reader.rows[1:], expected, one_line, problems)

    for problem in problems:
        print(problem)
    print("%d activities, %d columns: %s" % (len(expected["activities"]), expected["columns"],
                                            "all cells match" if not problems else "%d differences" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
