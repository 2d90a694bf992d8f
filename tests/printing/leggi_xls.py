#!/usr/bin/python3
# Reads a spreadsheet file with xlrd (an independent reader) and prints the code
# page and every cell as JSON, for the writer's tests to compare.
import json
import sys

import xlrd

libro = xlrd.open_workbook(sys.argv[1])
foglio = libro.sheet_by_index(0)
celle = []
for r in range(foglio.nrows):
    for c in range(foglio.ncols):
        cella = foglio.cell(r, c)
        if cella.ctype != xlrd.XL_CELL_EMPTY:
            tipo = {xlrd.XL_CELL_NUMBER: "numero", xlrd.XL_CELL_TEXT: "testo"}.get(cella.ctype, str(cella.ctype))
            celle.append([r, c, tipo, cella.value])
print(json.dumps({"codifica": libro.encoding, "celle": celle}, ensure_ascii=False))
