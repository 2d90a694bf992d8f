#!/usr/bin/python3
# Compares what two readers see. Arguments: a spreadsheet file, LibreOffice's CSV
# of it, our CSV export and LibreOffice's CSV of that. Prints JSON: the cells
# xlrd reads that LibreOffice reads otherwise (at most five), the number of
# rows xlrd reads (empty texts count as empty cells), whether both CSV grids are equal, and our CSV's row count.
import csv
import json
import sys

import xlrd


def leggi(percorso):
    with open(percorso, encoding="utf-8", newline="") as f:
        return list(csv.reader(f, delimiter=";"))


def pareggia(righe):
    # A reader drops the empty rows at the end of a sheet.
    while righe and not any(righe[-1]):
        righe = righe[:-1]
    larghezza = max(map(len, righe)) if righe else 0
    return [riga + [""] * (larghezza - len(riga)) for riga in righe]


foglio = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
griglia = leggi(sys.argv[2])
diversi = []
for r in range(foglio.nrows):
    for c in range(foglio.ncols):
        cella = foglio.cell(r, c)
        if cella.ctype == xlrd.XL_CELL_EMPTY or cella.value == "":
            continue
        letto = griglia[r][c] if r < len(griglia) and c < len(griglia[r]) else None
        if cella.ctype == xlrd.XL_CELL_NUMBER:
            try:
                uguale = letto is not None and float(letto) == cella.value
            except ValueError:
                uguale = False
        else:
            uguale = letto == cella.value
        if not uguale:
            diversi.append([r, c, str(cella.value), letto])
nostro, loro = leggi(sys.argv[3]), leggi(sys.argv[4])
print(json.dumps({"xls": diversi[:5], "righeXls": foglio.nrows,
                  "csv": pareggia(nostro) == pareggia(loro), "righeCsv": len(nostro)}, ensure_ascii=False))
