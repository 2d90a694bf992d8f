#!/usr/bin/python3
# Reads a CSV file with Python's csv module (an independent reader) and prints
# its rows as JSON, for the export tests to compare with the table.
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    print(json.dumps(list(csv.reader(f)), ensure_ascii=False))
