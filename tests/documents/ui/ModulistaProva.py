#!/usr/bin/env python3
# Stands in for the layout designer in the main window's tests, installed as
# "libs/Modulista" beside the test programs. It does what a user does in the
# designer: renames the payment title to "Condizioni di pagamento" and saves
# the layout in place. What it was handed (arguments, start folder, the dumps
# it found) goes to "Modulista.json" in the folder it was started in.
import json
import os
import sys

formato, modulo, cartella_dump = sys.argv[1:4]
with open(formato, encoding="utf-8") as f:
    layout = json.load(f)
for pagina in layout["pages"]:
    for banda in pagina.get("bands", []):
        for vista in banda.get("views", []):
            if vista.get("name") == "MemoModalitaPagamento":
                vista["memo"] = ["Condizioni di pagamento"]
temporaneo = formato + ".tmp"
with open(temporaneo, "w", encoding="utf-8") as f:
    json.dump(layout, f, ensure_ascii=False, indent=4)
os.replace(temporaneo, formato)
with open("Modulista.json", "w", encoding="utf-8") as f:
    json.dump({"argomenti": sys.argv[1:], "cartella": os.getcwd(),
               "dump": sorted(os.listdir(cartella_dump))}, f)
