#!/usr/bin/python3
"""Writes the rows of a tab-separated UTF-8 file (one row a line, no tabs or
line breaks inside a cell) as a workbook of one sheet, the way openpyxl
itself saves one: every text a shared string. Exits 3 without openpyxl."""
import sys

try:
    import openpyxl
except ImportError:
    print("peer not installed")
    sys.exit(3)


def main():
    source, target = sys.argv[1], sys.argv[2]
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = "收支导入"
    with open(source, encoding="utf-8") as rows:
        for line in rows:
            sheet.append([cell if cell else None for cell in line.rstrip("\n").split("\t")])
    workbook.save(target)


if __name__ == "__main__":
    main()
