#!/usr/bin/python3
"""Reads the statement that examples/cpd_statement.jsonl writes, with
python-docx (Debian's python3-docx), and checks what it holds: the filled
bookmarks, the programme table, per period a 3-row label table (2, 4 and 4
cells, the labels bold) and a course table with its heading row.

    check_cpd_statement.py cpd_statement.docx

Prints what it found and exits with 1 at the first thing that differs.
"""
import sys

import docx
from docx.table import _Cell

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def fail(message):
    print("check_cpd_statement: " + message, file=sys.stderr)
    sys.exit(1)


def expect(what, got, wanted):
    if got != wanted:
        fail(f"{what}: {got!r}, expected {wanted!r}")


def rows_of(table):
    """Each row as its own cells (rows may differ in their number of cells)."""
    return [[_Cell(tc, table) for tc in tr.tc_lst] for tr in table._tbl.tr_lst]


def texts(table):
    return [[cell.text for cell in row] for row in rows_of(table)]


def bold(cell):
    runs = [run for p in cell.paragraphs for run in p.runs if run.text]
    return bool(runs) and all(run.bold for run in runs)


def main():
    if len(sys.argv) != 2:
        fail("usage: check_cpd_statement.py DOCUMENT")
    document = docx.Document(sys.argv[1])  # refuses anything but a document
    body = document.element.body
    if body.findall(f".//{W}bookmarkStart[@{W}name='memberName']"):
        fail("the bookmark memberName was not filled")

    paragraphs = [p.text for p in document.paragraphs]
    for line in ("Issued to: Ms Helen Carter", "Date of issue: 30 Sep 2024"):
        if line not in paragraphs:
            fail(f"no paragraph {line!r} in {paragraphs!r}")
    at = paragraphs.index("Address:")
    expect("address lines", paragraphs[at + 1:at + 7],
           ["12 Rose Cottage", "High Street", "Whitstable", "Kent", "CT5 1BQ", "United Kingdom"])

    tables = document.tables
    expect("number of tables", len(tables), 5)
    expect("programme table", texts(tables[0]), [
        ["Programme:", "Chartered practitioner scheme 2023-2024"], ["Unit:", "Points"],
        ["Value:", "42.5"], ["Start:", "01 Sep 2023"], ["End:", "31 Aug 2024"],
        ["Status:", "Completed"], ["Grade:", "Distinction"]])

    periods = [
        ([["Period Name:", "Autumn and winter"],
          ["Start:", "01 Sep 2023", "End:", "29 Feb 2024"],
          ["Value:", "18", "Grade:", "Distinction"]],
         [["Ethics in practice - Professional ethics", "6", "03 Oct 2023", "03 Oct 2023",
           "Online module and assessment"],
          ["Report writing", "12", "14 Nov 2023", "15 Nov 2023", "Two-day workshop"]]),
        ([["Period Name:", "Spring and summer"],
          ["Start:", "01 Mar 2024", "End:", "31 Aug 2024"],
          ["Value:", "24.5", "Grade:", "Pass"]],
         [["Mentoring a junior colleague - Communication", "16.5", "01 Mar 2024", "31 Aug 2024",
           "Monthly meetings"],
          ["Mentoring a junior colleague - Leadership", "16.5", "01 Mar 2024", "31 Aug 2024",
           "Monthly meetings"],
          ["Annual conference - Communication", "8", "12 Jun 2024", "13 Jun 2024",
           "Keynotes and two workshops"]]),
    ]
    header = ["Name", "Value", "Start", "End", "Description"]
    for number, (labels, courses) in enumerate(periods):
        label_table, course_table = tables[1 + 2 * number], tables[2 + 2 * number]
        expect(f"label table {number + 1}", texts(label_table), labels)
        rows = rows_of(label_table)
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                expect(f"bold of label cell ({r + 1}, {c + 1})", bold(cell), c % 2 == 0)
        got = texts(course_table)
        expect(f"course header {number + 1}", got[0], header)
        # One row per source of a course; the sources of one course come in any order.
        expect(f"courses {number + 1}", sorted(got[1:]), sorted(courses))
        if not all(bold(cell) for cell in rows_of(course_table)[0]):
            fail(f"the heading row of course table {number + 1} is not bold")
        borders = course_table._tbl.tblPr.find(f"{W}tblBorders")
        expect(f"borders of course table {number + 1}",
               borders.find(f"{W}top").get(f"{W}val"), "single")
    if "Extension" in " ".join(cell for table in tables for row in texts(table) for cell in row):
        fail("the period without courses has a table")
    settings = document.settings.element
    if settings.find(f"{W}documentProtection") is not None:
        fail("the document is protected")
    print(f"{sys.argv[1]}: {len(tables)} tables, 2 periods, "
          f"{sum(len(p[1]) for p in periods)} course rows: as expected")


if __name__ == "__main__":
    main()
