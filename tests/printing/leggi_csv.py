#!/usr/bin/python3
# Reads a CSV file with Python's csv module (an independent reader) and prints
# its rows as JSON, for the export tests to compare with the table. A second
# argument names the separator (a comma by default).
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    separatore = sys.argv[2] if len(sys.argv) > 2 else ","
    print(json.dumps(list(csv.reader(f, delimiter=separatore)), ensure_ascii=False))
