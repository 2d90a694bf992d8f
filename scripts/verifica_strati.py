#!/usr/bin/env python3
# The libraries stand in a stack: this check reads the `#include "..."` lines of
# every library's sources and headers and fails when
#   - a library includes one that, directly or through others, includes it back;
#   - a headless library (one that does not link Qt Widgets) includes a window library;
#   - a library includes one of a folder listed after its own in the top CMakeLists.txt
#     (PV_FOLDERS orders the headless libraries, PV_WINDOW_FOLDERS the windows above them);
#   - a library includes a library it does not declare in CMake, or declares one it never includes.
# Its input is the table of libraries that the build writes at configure time
# (build/librerie.txt): one line per library, "name|folder|Qt Widgets linked|
# source folders|declared libraries", lists separated by ",".
# Usage: verifica_strati.py <root of the sources> <build/librerie.txt>
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def leggi_librerie(percorso):
    librerie = {}
    with open(percorso, encoding="utf-8") as f:
        for riga in f:
            riga = riga.rstrip("\n")
            if not riga:
                continue
            nome, cartella, finestre, sorgenti, dichiarate = riga.split("|")
            librerie[nome] = {
                "cartella": cartella,
                "finestre": finestre == "1",
                "cartelle": {c for c in sorgenti.split(",") if c},
                "dichiarate": {d for d in dichiarate.split(",") if d},
            }
    return librerie


def elenco_cmake(radice, nome):
    with open(os.path.join(radice, "CMakeLists.txt"), encoding="utf-8") as f:
        testo = f.read()
    m = re.search(r"set\(" + nome + r"\s+([^)]*)\)", testo)
    if not m:
        sys.exit(f"{nome} manca nel CMakeLists.txt principale")
    return m.group(1).split()


def main(radice, tabella):
    librerie = leggi_librerie(tabella)
    # Each folder of sources belongs to one library (the deepest folder wins:
    # "documents/ui" before "documents").
    proprietario = {}
    for nome, lib in librerie.items():
        for c in lib["cartelle"]:
            if c in proprietario and proprietario[c] != nome:
                sys.exit(f"la cartella {c} è di due librerie: {proprietario[c]} e {nome}")
            proprietario[c] = nome

    def libreria_di(percorso):
        cartella = os.path.dirname(percorso)
        return proprietario.get(cartella)

    # What each library includes, with the first file and line that does.
    inclusioni = {nome: {} for nome in librerie}
    for cartella, nome in proprietario.items():
        base = os.path.join(radice, cartella)
        for voce in sorted(os.listdir(base)):
            if not voce.endswith((".h", ".cpp")) or voce == "main.cpp":
                continue
            file_rel = f"{cartella}/{voce}"
            with open(os.path.join(base, voce), encoding="utf-8", errors="replace") as f:
                testo = f.read()
            for m in INCLUDE.finditer(testo):
                altra = libreria_di(m.group(1))
                if altra is None or altra == nome:
                    continue
                riga = testo.count("\n", 0, m.start()) + 1
                inclusioni[nome].setdefault(altra, f"{file_rel}:{riga}: #include \"{m.group(1)}\"")

    errori = []

    # Circles: the strongly connected groups of the include graph (Tarjan).
    indice, basso, pila, in_pila, gruppi = {}, {}, [], set(), []

    def visita(v):
        indice[v] = basso[v] = len(indice)
        pila.append(v)
        in_pila.add(v)
        for w in sorted(inclusioni[v]):
            if w not in indice:
                visita(w)
                basso[v] = min(basso[v], basso[w])
            elif w in in_pila:
                basso[v] = min(basso[v], indice[w])
        if basso[v] == indice[v]:
            gruppo = []
            while True:
                w = pila.pop()
                in_pila.discard(w)
                gruppo.append(w)
                if w == v:
                    break
            if len(gruppo) > 1:
                gruppi.append(sorted(gruppo))

    sys.setrecursionlimit(10000)
    for v in sorted(librerie):
        if v not in indice:
            visita(v)
    # Each circle is shown by its shortest round trip, one include per step.
    def giro_piu_corto(gruppo):
        membri = set(gruppo)
        migliore = None
        for partenza in gruppo:
            precedente = {partenza: None}
            coda = [partenza]
            trovato = None
            while coda and trovato is None:
                v = coda.pop(0)
                for w in sorted(inclusioni[v]):
                    if w not in membri:
                        continue
                    if w == partenza:
                        trovato = v
                        break
                    if w not in precedente:
                        precedente[w] = v
                        coda.append(w)
            if trovato is None:
                continue
            giro = [trovato]
            while giro[-1] != partenza:
                giro.append(precedente[giro[-1]])
            giro.reverse()
            if migliore is None or len(giro) < len(migliore):
                migliore = giro
        return migliore

    for gruppo in gruppi:
        giro = giro_piu_corto(gruppo)
        errori.append("circolo: " + " -> ".join(giro + [giro[0]]))
        for a, b in zip(giro, giro[1:] + giro[:1]):
            errori.append(f"    {inclusioni[a][b]}")

    # Headless libraries include no window library.
    for nome, lib in sorted(librerie.items()):
        if lib["finestre"]:
            continue
        for altra, dove in sorted(inclusioni[nome].items()):
            if librerie[altra]["finestre"]:
                errori.append(f"{nome} è senza finestre ma include la libreria di finestre {altra}: {dove}")

    # Order: a headless library uses only the headless libraries of its own
    # folder and of the folders listed before it in PV_FOLDERS; the windows
    # stand above every headless library, and a window library uses only the
    # window libraries of its folder and of those listed before it in
    # PV_WINDOW_FOLDERS.
    ordini = {False: elenco_cmake(radice, "PV_FOLDERS"), True: elenco_cmake(radice, "PV_WINDOW_FOLDERS")}

    def posizione(nome):
        lib = librerie[nome]
        cartelle = ordini[lib["finestre"]]
        c = lib["cartella"]
        pos = next((i for i, f in enumerate(cartelle) if c == f or c.startswith(f + "/")), None)
        if pos is None:
            elenco = "PV_WINDOW_FOLDERS" if lib["finestre"] else "PV_FOLDERS"
            errori.append(f"{nome}: la cartella {c} manca in {elenco}")
            return len(cartelle)
        return pos

    for nome in sorted(librerie):
        for altra, dove in sorted(inclusioni[nome].items()):
            if librerie[nome]["finestre"] != librerie[altra]["finestre"]:
                continue  # windows over headless is the rule; the other way is reported above
            if posizione(altra) > posizione(nome):
                errori.append(f"{nome} ({librerie[nome]['cartella']}) include {altra}, che sta sopra: {dove}")

    # What a library includes is what it declares.
    for nome, lib in sorted(librerie.items()):
        incluse = set(inclusioni[nome])
        dichiarate = lib["dichiarate"] & set(librerie)
        for altra in sorted(incluse - dichiarate):
            errori.append(f"{nome} include {altra} senza dichiararla in CMake: {inclusioni[nome][altra]}")
        for altra in sorted(dichiarate - incluse):
            errori.append(f"{nome} dichiara in CMake {altra} ma non la include")

    if errori:
        print("Le librerie non formano una pila:")
        for e in errori:
            print("  " + e)
        return 1
    print(f"{len(librerie)} librerie in pila, ciascuna dichiara ciò che include.")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("uso: verifica_strati.py <radice dei sorgenti> <librerie.txt>")
    sys.exit(main(sys.argv[1], sys.argv[2]))
