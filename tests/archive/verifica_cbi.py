#!/usr/bin/env python3
# An independent reader of a CBI Ri.Ba. file, written from the public record
# layout: it splits the file on CR LF, cuts every record by position and checks
# record length and bytes, the order IB, (14 20 30 40 50 51 70)*, EF, the
# progressive numbers, the trailer's counts and total, and the fixed fields.
# With an expectation file (JSON: a list of receipts with debtor, abi, cab,
# cents, due "ddmmyy") it also checks each receipt's values at their places.
# Prints one line per fault and exits 1 on any; prints "ok" otherwise.
import json
import sys

# record type -> fields as (name, first position, last position), 1-based.
LAYOUT = {
    "IB": [("sia", 4, 8), ("abi", 9, 13), ("data", 14, 19), ("supporto", 20, 39), ("filler", 40, 113),
           ("divisa", 114, 114), ("filler2", 115, 120)],
    "14": [("prog", 4, 10), ("filler", 11, 22), ("scadenza", 23, 28), ("causale", 29, 33), ("importo", 34, 46),
           ("segno", 47, 47), ("abi_cred", 48, 52), ("cab_cred", 53, 57), ("conto_cred", 58, 69),
           ("abi_deb", 70, 74), ("cab_deb", 75, 79), ("filler2", 80, 91), ("sia", 92, 96), ("tipo_codice", 97, 97),
           ("codice_deb", 98, 113), ("filler3", 114, 119), ("divisa", 120, 120)],
    "20": [("prog", 4, 10), ("creditore", 11, 106), ("filler", 107, 120)],
    "30": [("prog", 4, 10), ("debitore", 11, 70), ("cf_deb", 71, 86), ("filler", 87, 120)],
    "40": [("prog", 4, 10), ("indirizzo", 11, 40), ("cap", 41, 45), ("comune", 46, 68), ("provincia", 69, 70),
           ("banca", 71, 120)],
    "50": [("prog", 4, 10), ("riferimento", 11, 90), ("filler", 91, 100), ("cf_cred", 101, 116),
           ("filler2", 117, 120)],
    "51": [("prog", 4, 10), ("numero_ricevuta", 11, 20), ("creditore", 21, 40), ("provincia", 41, 55),
           ("autorizzazione", 56, 65), ("data_autorizzazione", 66, 71), ("filler", 72, 120)],
    "70": [("prog", 4, 10), ("filler", 11, 100), ("flags", 101, 103), ("chiave", 104, 120)],
    "EF": [("sia", 4, 8), ("abi", 9, 13), ("data", 14, 19), ("supporto", 20, 39), ("filler", 40, 45),
           ("disposizioni", 46, 52), ("totale", 53, 67), ("zeri", 68, 82), ("record", 83, 89),
           ("filler2", 90, 113), ("divisa", 114, 114), ("filler3", 115, 120)],
}
RICEVUTA = ["14", "20", "30", "40", "50", "51", "70"]

errori = []


def campi(record):
    tipo = record[1:3]
    return tipo, {nome: record[da - 1:a] for nome, da, a in LAYOUT.get(tipo, [])}


def verifica(percorso, attese):
    dati = open(percorso, "rb").read()
    if not dati.endswith(b"\r\n"):
        errori.append("the file does not end with CR LF")
    righe = dati.split(b"\r\n")[:-1]
    record = []
    for n, r in enumerate(righe, 1):
        if len(r) != 120:
            errori.append(f"record {n}: {len(r)} characters")
        if any(b < 0x20 or b > 0x7E for b in r):
            errori.append(f"record {n}: a byte outside printable ASCII")
        if b"\n" in r or b"\r" in r:
            errori.append(f"record {n}: a stray line end")
        record.append(r.decode("ascii", "replace"))
    if not record:
        errori.append("empty file")
        return
    tipi = [r[1:3] for r in record]
    n_ricevute = (len(record) - 2) // 7
    if tipi != ["IB"] + RICEVUTA * n_ricevute + ["EF"] or (len(record) - 2) % 7:
        errori.append(f"record order: {tipi}")
        return
    for r in record:
        if r[0] != " ":
            errori.append(f"position 1 not blank in {r[1:3]}")

    _, ib = campi(record[0])
    _, ef = campi(record[-1])
    for nome in ("sia", "abi", "data", "supporto"):
        if ib[nome] != ef[nome]:
            errori.append(f"IB and EF differ in {nome}")
    if ib["divisa"] != "E" or ef["divisa"] != "E" or ib["filler"].strip() or ef["filler2"].strip():
        errori.append("IB/EF fixed fields")

    totale = 0
    ricevute = []
    for i in range(n_ricevute):
        gruppo = [campi(r)[1] for r in record[1 + 7 * i:8 + 7 * i]]
        prog = f"{i + 1:07d}"
        if any(g["prog"] != prog for g in gruppo):
            errori.append(f"receipt {i + 1}: progressive numbers {[g['prog'] for g in gruppo]}")
        r14, r20, r30, r40, r50, r51, r70 = gruppo
        if r14["causale"] != "30000" or r14["segno"] != "-" or r14["divisa"] != "E":
            errori.append(f"receipt {i + 1}: fixed fields of record 14")
        if r14["filler"].strip() or r14["filler2"].strip() or r14["filler3"].strip():
            errori.append(f"receipt {i + 1}: fillers of record 14 not blank")
        if not r14["importo"].isdigit():
            errori.append(f"receipt {i + 1}: amount {r14['importo']!r}")
            continue
        if r14["sia"] != ib["sia"] or r14["abi_cred"] != ib["abi"]:
            errori.append(f"receipt {i + 1}: creditor codes differ from the header")
        if r51["numero_ricevuta"] != f"{i:010d}":
            errori.append(f"receipt {i + 1}: record 51 number {r51['numero_ricevuta']}")
        if r70["flags"] != "000":
            errori.append(f"receipt {i + 1}: record 70 flags {r70['flags']}")
        totale += int(r14["importo"])
        ricevute.append({"debitore": r30["debitore"].rstrip(), "abi": r14["abi_deb"], "cab": r14["cab_deb"],
                         "centesimi": int(r14["importo"]), "scadenza": r14["scadenza"],
                         "codice": r14["codice_deb"].rstrip(), "comune": r40["comune"].rstrip(),
                         "provincia": r40["provincia"], "riferimento": r50["riferimento"].rstrip()})

    if ef["disposizioni"] != f"{n_ricevute:07d}":
        errori.append(f"EF receipts {ef['disposizioni']} for {n_ricevute}")
    if ef["record"] != f"{len(record):07d}":
        errori.append(f"EF records {ef['record']} for {len(record)}")
    if ef["totale"] != f"{totale:015d}":
        errori.append(f"EF total {ef['totale']} for {totale}")
    if ef["zeri"] != "0" * 15:
        errori.append("EF zeros")

    if attese is not None:
        if len(attese) != len(ricevute):
            errori.append(f"{len(ricevute)} receipts, expected {len(attese)}")
        for i, (a, r) in enumerate(zip(attese, ricevute), 1):
            for chiave, valore in a.items():
                if r.get(chiave) != valore:
                    errori.append(f"receipt {i}: {chiave} {r.get(chiave)!r}, expected {valore!r}")


if __name__ == "__main__":
    attese = json.load(open(sys.argv[2], encoding="utf-8")) if len(sys.argv) > 2 else None
    verifica(sys.argv[1], attese)
    for e in errori:
        print(e)
    print("ok" if not errori else f"{len(errori)} faults")
    sys.exit(1 if errori else 0)
