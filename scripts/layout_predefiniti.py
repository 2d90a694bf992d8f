#!/usr/bin/env python3
# Writes the default print layouts the program ships in resources/Default/:
# "FT", "NA", "AC", "DT", "PV" + ".Predefinito.frf" and "Empty.frf". One design
# for the five kinds: company header with logo, document title and data grid,
# recipient block, line grid with carried totals, VAT summary, totals, payment
# terms, notes, transport data and signatures where the kind needs them, page
# footer with "Pagina i di N"; and "Riba Cartaceo.frf", the paper bank receipts
# (one framed receipt per debtor, the creditor's run data above, the count and
# total below); the four summaries "Riepilogo " + order ("Cli", "Fat") +
# orientation ("Orz", "Vrt") and the customer ledger "Mastrino Cliente.frf",
# lists whose totals the layout makes; "Clienti.frf" and "Articoli.frf", the
# lists of the customer and article registries; "Documenti.frf", the list of the
# archive manager (the rows it shows). Into resources/Report/ go the
# common styles offered to every company, the same document design in another
# typeface and colour: kind + ".Elegante.frf". Rows and texts that may run long
# stretch to their text, so nothing printed is ever cut. Run it after changing
# the design:
#     python3 scripts/layout_predefiniti.py
# Values equal to the layout file's defaults are left out, as the program's own
# writer does, so that a load and save of a shipped file changes nothing.
import json
import os

QUI = os.path.dirname(os.path.abspath(__file__))
CARTELLA = os.path.join(QUI, "..", "resources", "Default")
CARTELLA_COMUNI = os.path.join(QUI, "..", "resources", "Report")

# Colours are the class library's integers, 0x00BBGGRR.
NERO = 0x000000
GRIGIO_TESTO = 0x555555
GRIGIO_LINEA = 0xBBBBBB
GRIGIO_RIGA = 0xDDDDDD
GRIGIO_FONDO = 0xF2F2F2
VERDE = 0x3A6B2E        # the accent of titles (RGB 2E6B3A)
VERDE_FONDO = 0xEEF4EC  # the background of the amount to pay
BLU = 0x6B3A1F          # RGB 1F3A6B
BLU_FONDO = 0xF7F0EB    # RGB EBF0F7

# The typeface and accent colours of a family of layouts.
PREDEFINITO = {"font": "Arial", "accento": VERDE, "fondo": VERDE_FONDO}
ELEGANTE = {"font": "Times New Roman", "accento": BLU, "fondo": BLU_FONDO}
TEMA = dict(PREDEFINITO)

NUMERO = 17039916  # number through a custom format string (set by the program from the decimals)

LARGHEZZA = 718  # A4 794 pixels less two margins of 38

# Alignment codes: horizontal 0 left, 1 right, 2 centre; vertical 8 middle.
SINISTRA, DESTRA, CENTRO = 0, 1, 2
MEDIO = 8

D = "ReportDitta"
C = "ReportClienteInFattura"
A = "ReportArticoliInFattura"


def campo(dataset, nome):
    return f'{dataset}."{nome}"'


def pulisci(oggetto, predefiniti):
    return {k: v for k, v in oggetto.items() if k not in predefiniti or predefiniti[k] != v}


PREDEFINITI_FONT = {"name": "Arial", "size": 10, "bold": False, "italic": False, "underline": False,
                    "strikeOut": False, "color": NERO}
PREDEFINITI_CORNICE = {"sides": 0, "color": NERO, "width": 1, "style": 0}
PREDEFINITI_OGGETTO = {"name": "", "left": 0, "top": 0, "width": 0, "height": 0, "alignment": 0,
                       "fill": 0x1FFFFFFF, "format": 0, "formatString": "", "wordWrap": True,
                       "stretched": False, "keepAspect": True, "shape": 0}


def oggetto(classe, nome, x, y, w, h, **altro):
    o = {"class": classe, "name": nome, "left": x, "top": y, "width": w, "height": h}
    font = pulisci(altro.pop("font", {}), PREDEFINITI_FONT)
    cornice = pulisci(altro.pop("frame", {}), PREDEFINITI_CORNICE)
    o.update(altro)
    o = pulisci(o, PREDEFINITI_OGGETTO)
    if font:
        o["font"] = font
    if cornice:
        o["frame"] = cornice
    return o


def altezza_testo(righe, size):
    """The least height that shows the lines of a memo whole, descenders included."""
    return int(righe * size * 96 / 72 * 1.17 + 2 * 2 + 2.999)


def testo(nome, x, y, w, h, righe, size=8.5, bold=False, color=NERO, align=SINISTRA, italic=False,
          **altro):
    if isinstance(righe, str):
        righe = [righe]
    h = max(h, altezza_testo(len(righe), size))
    return oggetto("TrpMemoView", nome, x, y, w, h, memo=righe,
                   font={"name": TEMA["font"], "size": size, "bold": bold, "italic": italic, "color": color},
                   alignment=align, **altro)


def numero(nome, x, y, w, h, espressione, size=8.5, bold=False, **altro):
    return testo(nome, x, y, w, h, f"[{espressione}]", size=size, bold=bold, align=DESTRA,
                 format=NUMERO, formatString=",0.00", **altro)


def linea(nome, x, y, w, h=0, color=GRIGIO_LINEA, width=1):
    return oggetto("TrpLineView", nome, x, y, w, h, frame={"color": color, "width": width})


def riquadro(nome, x, y, w, h, color=GRIGIO_LINEA, fill=None, arrotondato=False, width=1):
    altro = {"frame": {"color": color, "width": width}}
    if fill is not None:
        altro["fill"] = fill
    if arrotondato:
        altro["shape"] = 1
    return oggetto("TrpShapeView", nome, x, y, w, h, **altro)


def banda(tipo, nome, altezza, oggetti, **altro):
    """A band at least as tall as its objects reach: none prints over the next band."""
    altezza = max([altezza] + [o.get("top", 0) + o.get("height", 0) for o in oggetti])
    b = {"type": tipo, "name": nome, "height": altezza}
    b.update(altro)
    b["views"] = oggetti
    return b


def etichettato(nome, x, y, w, h, etichetta, valore, size=9, bold=False, stretched=False):
    """A cell of a data grid: a small grey caption over its value. A stretched
    value grows the cells of its row, and a box drawn around it, with it."""
    return [testo("Etichetta" + nome, x + 4, y + 2, w - 8, 12, etichetta, size=6.5, color=GRIGIO_TESTO),
            testo(nome, x + 4, y + 13, w - 8, h - 14, valore, size=size, bold=bold, stretched=stretched)]


# ---- the kinds ----------------------------------------------------------------

TITOLI = {
    "FT": "Fattura",
    "NA": "Nota d'accredito",
    "AC": "Fattura accompagnatoria",
    "DT": "Documento di trasporto",
    "PV": "Preventivo",
}
DESTINATARIO = {"FT": "Spett.le", "NA": "Spett.le", "AC": "Spett.le", "DT": "Destinatario",
                "PV": "Alla cortese attenzione di"}
CON_PREZZI = {"FT", "NA", "AC", "PV"}
CON_TRASPORTO = {"AC", "DT"}


def cap_citta(tabella):
    """The postcode and the town, the blank between them only when there is a postcode."""
    cap = campo(tabella, 'CAP')
    return f"[{cap}][IF({cap} <> '', ' ', '')][{campo(tabella, 'Citta')}]"


def intestazione(tipo):
    v = []
    v.append(oggetto("TrpPictureView", "ImgLogo", 0, 0, 220, 60))
    v.append(testo("DenominazioneDitta", 0, 62, 350, 20, f"[{campo(D, 'Denominazione')}]", size=12, bold=True))
    v.append(testo("MemoIntestazione", 0, 84, 350, 70, [
        f"[{campo(D, 'Indirizzo')}]",
        cap_citta(D) +
        f"[IF({campo(D, 'Provincia')} <> '', ' (' + {campo(D, 'Provincia')} + ')', '')]",
        f"[IF(PIVADitta, 'P.IVA ' + {campo(D, 'PartitaIVA')}, '')]"
        f"[IF(PIVADitta and CFDitta, '  -  ', '')]"
        f"[IF(CFDitta, 'C.F. ' + {campo(D, 'CodiceFiscale')}, '')]",
        f"[IF({campo(D, 'NumeroTelefono')} <> '', 'Tel. ' + {campo(D, 'NumeroTelefono')}, '')]"
        f"[IF(({campo(D, 'NumeroTelefono')} <> '') and ({campo(D, 'IndirizzoMail')} <> ''), '  -  ', '')]"
        f"[{campo(D, 'IndirizzoMail')}]",
    ], size=9))

    # Title and the grid of the document's number, date and page.
    v.append(testo("MemoDicituraFattura", 378, 0, 340, 28, TITOLI[tipo], size=16, bold=True, color=TEMA['accento'],
                   align=DESTRA))
    v.append(riquadro("GrigliaDocumento", 378, 32, 340, 38))
    v.append(linea("DivisoreNumeroData", 488, 32, 0, 38))
    v.append(linea("DivisoreDataPagina", 598, 32, 0, 38))
    v += etichettato("NumeroDocumento", 378, 32, 110, 38, "Numero",
                     f"[{campo(C, 'Numero')}][IF({campo(C, 'Modificatore')} <> '', '/' + {campo(C, 'Modificatore')}, '')]",
                     size=10, bold=True)
    v += etichettato("DataDocumento", 488, 32, 110, 38, "Data", f"[{campo(C, 'Data')}]", size=10, bold=True)
    v += etichettato("PaginaDocumento", 598, 32, 120, 38, "Pagina", "[PAGE#] di [TOTALPAGES]", size=10)

    # The recipient.
    v.append(testo("MemoCompetenze", 378, 82, 340, 14, DESTINATARIO[tipo], size=7.5, bold=True,
                   color=GRIGIO_TESTO))
    v.append(riquadro("RiquadroDestinatario", 378, 98, 340, 100, arrotondato=True))
    # A long name (the field holds 128 characters) wraps: the address under it
    # and the box around both move down and grow with it.
    v.append(testo("NomeDestinatario", 390, 104, 318, 24, f"[{campo(C, 'Denominazione')}]", size=11, bold=True,
                   stretched=True))
    v.append(testo("IndirizzoDestinatario", 390, 128, 318, 66, [
        f"[{campo(C, 'Indirizzo')}]",
        cap_citta(C) +
        f"[IF({campo(C, 'Provincia')} <> '', ' (' + {campo(C, 'Provincia')} + ')', '')]"
        f"[IF(({campo(C, 'Stato')} <> '') and ({campo(C, 'Stato')} <> 'Italia') and ({campo(C, 'Stato')} <> 'ITALIA'), ' - ' + {campo(C, 'Stato')}, '')]",
        f"[IF(PIVACliente, 'P.IVA ' + {campo(C, 'PartitaIVA')}, '')]"
        f"[IF(PIVACliente and CFCliente, '  -  ', '')]"
        f"[IF(CFCliente, 'C.F. ' + {campo(C, 'CodiceFiscale')}, '')]",
    ], size=9.5))

    if tipo in CON_TRASPORTO:
        v.append(testo("EtichettaDestinazione", 0, 158, 350, 14, "Luogo di destinazione", size=7.5, bold=True,
                       color=GRIGIO_TESTO))
        # A long place of delivery (the field holds 1024 characters over
        # several lines) grows, and its box and what lies under it with it.
        v.append(riquadro("RiquadroDestinazione", 0, 174, 350, 56, arrotondato=True))
        v.append(testo("Destinazione", 10, 178, 330, 50,
                       f"[IF({campo(C, 'Destinazione')} <> '', {campo(C, 'Destinazione')}, 'Sede del destinatario')]",
                       size=9, stretched=True))
        altezza = 256
    else:
        altezza = 226

    # From the second page on, the total of the lines on the pages before,
    # right above the lines. Both texts reach across the page from its left
    # edge (each aligned to the right), so that whatever grows above them, the
    # place of delivery or the recipient, pushes them down together with the
    # lines.
    if tipo in CON_PREZZI:
        v.append(testo("EtichettaRiporto", 0, altezza - 20, 540, 16, "[IF(PAGE# > 1, 'Riporto', '')]",
                       size=8.5, bold=True, align=DESTRA))
        v.append(numero("TotRiporto", 0, altezza - 20, 640, 16,
                        f"IF(PAGE# > 1, SUM({campo(A, 'ImportoTotale')}), '')", bold=True))
    return banda("PageHeader", "Intestazione", altezza, v)


# Columns of the line grid: name, caption, left, width, alignment. The code
# holds each word of a reference line whole ("Rif.PREVENTIVO",
# "ACCOMPAGNATORIA"); the unit shows the 5 characters a line holds on one
# line, wide letters included.
COLONNE_PREZZI = [
    ("Codice", "Codice", 0, 124, SINISTRA),
    ("Descrizione", "Descrizione", 128, 170, SINISTRA),
    ("Misura", "U.M.", 300, 48, CENTRO),
    ("QtaQuantita", "Quantità", 350, 60, DESTRA),
    ("PrzPrezzo", "Prezzo", 414, 70, DESTRA),
    ("Sconto", "Sconto", 490, 50, DESTRA),
    ("TotImporto", "Importo", 546, 94, DESTRA),
    # The VAT code stands well apart from the amount.
    ("CodiceIva", "IVA", 664, 54, CENTRO),
]
COLONNE_QUANTITA = [
    ("Codice", "Codice", 0, 124, SINISTRA),
    ("Descrizione", "Descrizione", 128, 446, SINISTRA),
    ("Misura", "U.M.", 578, 50, CENTRO),
    ("QtaQuantita", "Quantità", 632, 86, DESTRA),
]


def colonne(tipo):
    return COLONNE_PREZZI if tipo in CON_PREZZI else COLONNE_QUANTITA


def intestazione_righe(tipo):
    v = [riquadro("FondoIntestazioneRighe", 0, 0, LARGHEZZA, 22, color=GRIGIO_FONDO, fill=GRIGIO_FONDO)]
    for nome, titolo, x, w, allineamento in colonne(tipo):
        v.append(testo("Titolo" + nome, x, 3, w, 16, titolo, size=8, bold=True, align=allineamento | MEDIO))
    v.append(linea("LineaIntestazioneRighe", 0, 22, LARGHEZZA, color=GRIGIO_TESTO))
    return banda("MasterHeader", "IntestazioneRighe", 24, v, reprintOnNewPage=True)


def righe(tipo):
    descrittiva = campo(A, "Descrittivo")
    importo = campo(A, "ImportoTotale")
    # Descriptive lines show their text only; the contribution lines the
    # program adds are descriptive but carry an amount and a VAT code.
    senza_importo = f"{descrittiva} and ({importo} = 0)"
    valori = {
        "Codice": f"[IF({campo(A, 'Nome')} = '---', '', {campo(A, 'Nome')})]",
        "Descrizione": f"[{campo(A, 'Descrizione')}]",
        "Misura": f"[IF({descrittiva}, '', {campo(A, 'Misura')})]",
        "Sconto": f"[IF({descrittiva} or ({campo(A, 'Sconto')} = 0), '', "
                  f"IF({campo(A, 'ScontoPercentuale')}, FORMATFLOAT('0.##', {campo(A, 'Sconto')}) + '%', "
                  f"FORMATFLOAT(',0.00', {campo(A, 'Sconto')})))]",
        "CodiceIva": f"[IF({senza_importo}, '', {campo(A, 'CodiceIva')})]",
    }
    numeri = {
        "QtaQuantita": f"IF({descrittiva}, '', {campo(A, 'Quantita')})",
        "PrzPrezzo": f"IF({descrittiva}, '', {campo(A, 'Prezzo')})",
        "TotImporto": f"IF({senza_importo}, '', {importo})",
    }
    # Every cell stretches: a long code or description wraps and the whole row grows.
    v = []
    for nome, _, x, w, allineamento in colonne(tipo):
        if nome in numeri:
            v.append(numero(nome, x, 1, w, 19, numeri[nome], stretched=True))
        else:
            v.append(testo(nome, x, 1, w, 19, valori[nome], size=8.5 if nome == "Descrizione" else 8,
                           align=allineamento, stretched=True))
    v.append(linea("LineaRiga", 0, 0, LARGHEZZA, color=GRIGIO_RIGA))
    return banda("MasterData", "Righe", 21, v, dataSet=A)


def riepilogo_iva(y):
    v = [riquadro("FondoRiepilogoIva", 0, y, 400, 18, color=GRIGIO_FONDO, fill=GRIGIO_FONDO)]
    intestazioni = [("Cod.", 0, 40, SINISTRA), ("Riepilogo IVA", 44, 176, SINISTRA),
                    ("Imponibile", 224, 88, DESTRA), ("Imposta", 316, 84, DESTRA)]
    for i, (titolo, x, w, a) in enumerate(intestazioni):
        v.append(testo(f"TitoloRiepilogoIva{i + 1}", x, y + 2, w, 14, titolo, size=7.5, bold=True, align=a))
    # A long VAT wording (a legal reference) wraps: its row grows and the rows under it move down.
    for riga in range(1, 6):
        ry = y + 20 + (riga - 1) * 15
        v.append(testo(f"CodiceIvaRiga{riga}", 0, ry, 40, 15, f"[CodiceIva{riga}]", size=8, stretched=True))
        v.append(testo(f"AliquotaIvaRiga{riga}", 44, ry, 176, 15, f"[AliquotaIva{riga}]", size=8, stretched=True))
        v.append(testo(f"ImponibileIvaRiga{riga}", 224, ry, 88, 15, f"[ImponibileIva{riga}]", size=8,
                       align=DESTRA, stretched=True))
        v.append(testo(f"ImpostaIvaRiga{riga}", 316, ry, 84, 15, f"[ImpostaIva{riga}]", size=8, align=DESTRA,
                       stretched=True))
    v.append(linea("LineaRiepilogoIva", 0, y + 97, 400, color=GRIGIO_LINEA))
    return v, y + 104


def totali(y):
    v = []
    for riga in range(1, 8):
        ry = y + (riga - 1) * 16
        v.append(testo(f"DicituraTotale{riga}", 430, ry, 178, 16, f"[Dicitura{riga}]", size=8.5, stretched=True))
        v.append(testo(f"ImportoTotale{riga}", 610, ry, 108, 16, f"[Importo{riga}]", size=8.5, align=DESTRA,
                       stretched=True))
    ry = y + 7 * 16 + 6
    v.append(riquadro("RiquadroTotalePagare", 430, ry, 288, 30, color=TEMA['accento'], fill=TEMA['fondo']))
    v.append(testo("DicituraTotalePagare", 438, ry + 6, 150, 20, "[Dicitura8]", size=10, bold=True,
                   align=SINISTRA | MEDIO))
    v.append(testo("ImportoTotalePagare", 588, ry + 6, 124, 20,
                   f"[{campo(A, 'Valuta')}] [Importo8]", size=11, bold=True, align=DESTRA | MEDIO))
    return v, ry + 30


def pagamento_e_note(y, tipo, larghezza=400):
    v = [testo("MemoModalitaPagamento", 0, y, larghezza, 15, "Modalità di pagamento", size=8, bold=True,
               color=TEMA['accento'])]
    v.append(testo("ModalitaPagamento", 0, y + 17, larghezza, 40, [
        f"[{campo(C, 'ModalitaPagamento')}]",
        f"[IF({campo(C, 'DataScadenza')}, 'Scadenza: ' + {campo(C, 'DataScadenza')}, '')]",
        f"[IF({campo(C, 'BancaAppoggio')} <> '', 'Appoggio: ' + {campo(C, 'BancaAppoggio')}, '')]",
    ], size=8.5, stretched=True))
    v += note(y + 66, larghezza)
    return v


def note(y, larghezza):
    return [testo("MemoCommenti", 0, y, larghezza, 15, "Note", size=8, bold=True, color=TEMA['accento']),
            testo("Commenti", 0, y + 17, larghezza, 30, f"[{campo(C, 'Commenti')}]", size=8.5, stretched=True)]


def trasporto(y):
    """The transport data grid and the three signatures."""
    v = [testo("TitoloTrasporto", 0, y, LARGHEZZA, 15, "Dati del trasporto", size=8, bold=True, color=TEMA['accento'])]
    y += 16
    celle = [
        [("CausaleTrasporto", "Causale del trasporto", f"[{campo(C, 'CausaleTrasporto')}]"),
         ("CuratoreTrasporto", "Trasporto a cura del", f"[{campo(C, 'CuratoreTrasporto')}]"),
         ("InizioTrasporto", "Data e ora inizio trasporto",
          f"[{campo(C, 'DataTrasporto')}][IF({campo(C, 'OraTrasporto')}, ' ore ' + "
          f"FORMATDATETIME('hh:nn', {campo(C, 'OraTrasporto')}), '')]"),
         ("Vettore", "Vettore", f"[{campo(C, 'Vettore')}]")],
        [("AspettoEsteriore", "Aspetto esteriore dei beni", f"[{campo(C, 'AspettoEsteriore')}]"),
         ("NumeroColli", "N. colli", f"[IF({campo(C, 'NumeroColli')}, {campo(C, 'NumeroColli')}, '')]"),
         ("Peso", "Peso", f"[IF({campo(C, 'Peso')}, {campo(C, 'Peso')} + ' ' + {campo(C, 'UnitaPeso')}, '')]"),
         ("Ritiro", "Data e ora ritiro",
          f"[{campo(C, 'DataRitiro')}][IF({campo(C, 'OraRitiro')}, ' ore ' + "
          f"FORMATDATETIME('hh:nn', {campo(C, 'OraRitiro')}), '')]")],
    ]
    larghezze = [200, 150, 168, 200]
    for r, riga in enumerate(celle):
        x = 0
        ry = y + r * 34
        for (nome, etichetta, valore), w in zip(riga, larghezze):
            v.append(riquadro("Cella" + nome, x, ry, w, 34))
            v += etichettato(nome, x, ry, w, 34, etichetta, valore, size=8.5, stretched=True)
            x += w
    y += 2 * 34 + 10
    firme = ["Firma del conducente", "Firma del vettore", "Firma del destinatario"]
    w = LARGHEZZA // 3
    for i, firma in enumerate(firme):
        x = i * (w + 1)
        v.append(testo(f"Firma{i + 1}", x, y, w - 12, 14, firma, size=7.5, color=GRIGIO_TESTO))
        v.append(linea(f"LineaFirma{i + 1}", x, y + 40, w - 12, color=GRIGIO_TESTO))
    return v, y + 48


def riepilogo(tipo):
    v = [linea("LineaRiepilogo", 0, 4, LARGHEZZA, color=GRIGIO_TESTO)]
    y = 12
    if tipo in CON_PREZZI:
        iva, fine_iva = riepilogo_iva(y)
        tot, fine_totali = totali(y)
        v += iva + tot
        v += pagamento_e_note(fine_iva + 4, tipo)
        fine = max(fine_iva + 4 + 120, fine_totali)
        if tipo == "PV":
            v.append(testo("PerAccettazione", 430, fine_totali + 16, 288, 14,
                           "Per accettazione (timbro e firma)", size=7.5, color=GRIGIO_TESTO))
            v.append(linea("LineaAccettazione", 430, fine_totali + 58, 288, color=GRIGIO_TESTO))
            fine = max(fine, fine_totali + 64)
        if tipo in CON_TRASPORTO:
            t, fine = trasporto(fine + 6)
            v += t
    else:
        v += note(y, LARGHEZZA)
        t, fine = trasporto(y + 52)
        v += t
    return banda("ReportSummary", "Riepilogo", fine + 4, v)


def pie_pagina(tipo):
    v = []
    if tipo in CON_PREZZI:
        v.append(testo("EtichettaARiportare", 378, 0, 162, 16, "[IF(PAGE# < TOTALPAGES, 'A riportare', '')]",
                       size=8.5, bold=True, align=DESTRA))
        v.append(numero("TotARiportare", 546, 0, 94, 16,
                        f"IF(PAGE# < TOTALPAGES, SUM({campo(A, 'ImportoTotale')}), '')", bold=True))
    v.append(linea("LineaPiePagina", 0, 20, LARGHEZZA, color=GRIGIO_LINEA))
    v.append(testo("MemoFondoPagina", 0, 23, 590, 26, [
        f"[{campo(D, 'Denominazione')}] - [{campo(D, 'Indirizzo')}], " + cap_citta(D) +
        f"[IF({campo(D, 'PartitaIVA')} <> '', ' - P.IVA ' + {campo(D, 'PartitaIVA')}, '')]",
        f"[IF({campo(D, 'IBAN')} <> '', 'IBAN ' + {campo(D, 'IBAN')}, '')]"
        f"[IF(({campo(D, 'IBAN')} <> '') and ({campo(D, 'Banca')} <> ''), ' - ' + {campo(D, 'Banca')}, '')]"
        f"[IF({campo(D, 'BIC')} <> '', ' - BIC ' + {campo(D, 'BIC')}, '')]",
    ], size=7, color=GRIGIO_TESTO))
    v.append(testo("NumeroPagina", 598, 23, 120, 14, "Pagina [PAGE#] di [TOTALPAGES]", size=7.5,
                   align=DESTRA))
    return banda("PageFooter", "PiePagina", 50, v)


def layout(pagine):
    return {"format": "Pennaverde.frf", "version": 1, "pages": pagine}


def predefinito(tipo):
    return layout([{
        "margins": [38, 34, 38, 30],
        "bands": [intestazione(tipo), intestazione_righe(tipo), righe(tipo), riepilogo(tipo), pie_pagina(tipo)],
    }])


def scrivi(nome, contenuto, cartella=CARTELLA):
    with open(os.path.join(cartella, nome), "w", encoding="utf-8") as f:
        # Qt's indented JSON: four spaces, no trailing blanks.
        f.write(json.dumps(contenuto, ensure_ascii=False, indent=4) + "\n")


# ---- the paper bank receipts -------------------------------------------------

R = "SourceRibaDebitore"
RC = "ReportRibaCreditore"


def riba_intestazione():
    v = [testo("TitoloRiba", 0, 0, 400, 28, "Ricevute bancarie", size=16, bold=True, color=TEMA['accento']),
         testo("CreditoreRiba", 0, 30, 440, 20, f"[{campo(RC, 'DescrizioneAzienda')}]", size=11, bold=True),
         testo("CoordinateCreditore", 0, 50, 440, 16,
               f"ABI [FORMATFLOAT('00000', {campo(RC, 'AbiAzienda')})]  "
               f"CAB [FORMATFLOAT('00000', {campo(RC, 'CabAzienda')})]  "
               f"Conto [{campo(RC, 'ContoAzienda')}]  SIA [{campo(RC, 'CodiceSia')}]", size=8.5),
         testo("SupportoRiba", 440, 30, 278, 16, f"[{campo(RC, 'NomeSupporto')}]", size=9, align=DESTRA),
         testo("PaginaRiba", 440, 50, 278, 16, "Pagina [PAGE#] di [TOTALPAGES]", size=8, align=DESTRA),
         linea("LineaIntestazioneRiba", 0, 72, LARGHEZZA, color=GRIGIO_TESTO)]
    return banda("PageHeader", "IntestazioneRiba", 80, v)


def riba_ricevuta():
    v = [riquadro("RiquadroRicevuta", 0, 4, LARGHEZZA, 196, arrotondato=True),
         riquadro("FondoTitoloRicevuta", 1, 5, LARGHEZZA - 2, 24, color=GRIGIO_FONDO, fill=GRIGIO_FONDO),
         testo("NumeroRicevuta", 12, 8, 300, 18, f"Ricevuta n. [{campo(R, 'ProgressivoDisposizione')}]",
               size=10, bold=True),
         testo("RiferimentoRicevuta", 320, 8, 386, 18, f"[{campo(R, 'RiferimentoDebito')}]", size=9,
               align=DESTRA)]
    v += etichettato("DebitoreRicevuta", 8, 34, 440, 36, "Debitore", f"[{campo(R, 'DescrizioneDebitore')}]",
                     size=10, bold=True, stretched=True)
    v += etichettato("IndirizzoRicevuta", 8, 72, 440, 36, "Indirizzo",
                     f"[{campo(R, 'IndirizzoDebitore')}] - [{campo(R, 'CapDebitore')}] "
                     f"[{campo(R, 'LocalitaDebitore')}]", stretched=True)
    v += etichettato("CodiceFiscaleRicevuta", 8, 110, 440, 36, "Codice fiscale",
                     f"[{campo(R, 'CodiceFiscaleDebitore')}]", stretched=True)
    v += etichettato("BancaRicevuta", 8, 148, 440, 46, "Banca domiciliataria",
                     f"[{campo(R, 'BancaDebitore')}] - [{campo(R, 'SportelloDebitore')}]   "
                     f"ABI [FORMATFLOAT('00000', {campo(R, 'AbiDebitore')})]  "
                     f"CAB [FORMATFLOAT('00000', {campo(R, 'CabDebitore')})]", stretched=True)
    v.append(riquadro("RiquadroImporto", 470, 40, 236, 64, color=TEMA['accento'], fill=TEMA['fondo']))
    v.append(testo("EtichettaImporto", 480, 44, 216, 14, "Importo", size=7.5, color=GRIGIO_TESTO))
    v.append(testo("ImportoRicevuta", 480, 62, 216, 26, f"EUR [FORMATFLOAT(',0.00', {campo(R, 'Importo')})]",
                   size=14, bold=True, align=DESTRA))
    v += etichettato("ScadenzaRicevuta", 470, 110, 236, 36, "Scadenza", f"[{campo(R, 'DataScadenza')}]",
                     size=10, bold=True)
    v += etichettato("DocumentoRicevuta", 470, 148, 236, 36, "Documento",
                     f"n. [{campo(R, 'NumeroDocumento')}] del [{campo(R, 'DataDocumento')}]")
    return banda("MasterData", "Ricevuta", 212, v, dataSet=R)


def riba_riepilogo():
    v = [linea("LineaRiepilogoRiba", 0, 6, LARGHEZZA, color=GRIGIO_TESTO),
         testo("NumeroRicevute", 0, 14, 400, 18,
               f"Ricevute: [{campo(RC, 'NumeroDisposizioni')}]", size=10, bold=True),
         testo("TotaleRicevute", 400, 14, 318, 18,
               f"Totale EUR [FORMATFLOAT(',0.00', {campo(RC, 'ImportoDisposizioni')})]", size=10, bold=True,
               align=DESTRA)]
    return banda("ReportSummary", "RiepilogoRiba", 40, v)


def riba_cartaceo():
    return layout([{"margins": [38, 34, 38, 30],
                    "bands": [riba_intestazione(), riba_ricevuta(), riba_riepilogo()]}])


# ---- the summaries ---------------------------------------------------------

RD = "ReportDocumenti"
CTX = "ContestoStampa."


def totale_documento():
    return " + ".join(campo(RD, c) for c in
                      ("ImportoTotale", "AliquotaTotale", "IVATotale", "RitenutaTotale", "RitenutaEnasarcoTotale"))


def colonne_riepilogo(orizzontale):
    """Name, caption, width, alignment and expression of each column."""
    c = [("Numero", "Numero", 56, SINISTRA,
          f"[{campo(RD, 'Fattura')}][IF({campo(RD, 'Modificatore')} <> '', '/' + {campo(RD, 'Modificatore')}, '')]"),
         ("Data", "Data", 66, SINISTRA, f"[{campo(RD, 'Data')}]"),
         ("Cliente", "Cliente", 300 if orizzontale else 170, SINISTRA, f"[{campo(RD, 'Denominazione')}]")]
    importi = [("Imponibile", "Imponibile", "ImportoTotale"), ("Sconto", "Sconto", "ScontoTotale"),
               ("Contributi", "Contributi", "AliquotaTotale"), ("Iva", "IVA", "IVATotale"),
               ("Ritenuta", "Ritenute", None)]
    if not orizzontale:
        importi = [i for i in importi if i[0] in ("Imponibile", "Iva")]
    for nome, didascalia, f in importi:
        espressione = (f"{campo(RD, 'RitenutaTotale')} + {campo(RD, 'RitenutaEnasarcoTotale')}"
                       if f is None else campo(RD, f))
        c.append((nome, didascalia, 84 if orizzontale else 86, DESTRA, espressione))
    c.append(("Totale", "Totale", 92, DESTRA, totale_documento()))
    if orizzontale:
        c.append(("Scadenza", "Scadenza", 66, CENTRO, f"[{campo(RD, 'DataScadenza')}]"))
    c.append(("Pagato", "Pagato", 44, CENTRO, f"[IF({campo(RD, 'Pagato')}, 'Sì', 'No')]"))
    return c


def posizioni(colonne, larghezza):
    """Spreads the spare width over the customer column; yields (left, column)."""
    resto = larghezza - sum(c[2] for c in colonne) - 4 * (len(colonne) - 1)
    x = 0
    for c in colonne:
        w = c[2] + (resto if c[0] == "Cliente" else 0)
        yield x, w, c
        x += w + 4


def riga_importi(prefisso, colonne, larghezza, y, somma, bold):
    """The amount cells of a total line, under their columns."""
    v = []
    for x, w, (nome, _, _, allineamento, espressione) in posizioni(colonne, larghezza):
        if allineamento == DESTRA:
            v.append(numero(prefisso + nome, x, y, w, 16, f"SUM({espressione})" if somma else espressione,
                            bold=bold))
    return v


def riepilogo_documenti(ordine, orizzontale):
    larghezza = 1123 - 76 if orizzontale else LARGHEZZA
    colonne = colonne_riepilogo(orizzontale)
    ordinamento = "per cliente" if ordine == "Cli" else "per numero documento"
    testata = [
        testo("TitoloRiepilogo", 0, 0, larghezza - 200, 26, f"Riepilogo [{CTX}TipoDocumento] [{CTX}Anno]",
              size=15, bold=True, color=TEMA['accento']),
        testo("PaginaRiepilogo", larghezza - 200, 4, 200, 16, "Pagina [PAGE#] di [TOTALPAGES]", size=8,
              align=DESTRA),
        testo("DittaRiepilogo", 0, 28, larghezza // 2, 16, f"[{campo(D, 'Denominazione')}]", size=9, bold=True),
        testo("FiltroRiepilogo", 0, 46, larghezza, 16,
              f"Cliente: [{CTX}Cliente] - ordinato {ordinamento} - importi in [{CTX}Valuta]", size=8.5,
              color=GRIGIO_TESTO, stretched=True),
        riquadro("FondoColonne", 0, 66, larghezza, 20, color=GRIGIO_FONDO, fill=GRIGIO_FONDO),
    ]
    for x, w, (nome, didascalia, _, allineamento, _) in posizioni(colonne, larghezza):
        testata.append(testo("Colonna" + nome, x, 69, w, 16, didascalia, size=8, bold=True, align=allineamento))
    bande = [banda("PageHeader", "IntestazioneRiepilogo", 90, testata)]

    if ordine == "Cli":
        bande.append(banda("GroupHeader", "GruppoCliente", 22, [
            testo("NomeGruppo", 0, 4, larghezza, 16, f"[{campo(RD, 'Denominazione')}]", size=9, bold=True,
                  color=TEMA['accento'])], groupCondition=campo(RD, "Denominazione")))
    righe = []
    for x, w, (nome, _, _, allineamento, espressione) in posizioni(colonne, larghezza):
        if allineamento == DESTRA:
            righe.append(numero("Riga" + nome, x, 0, w, 16, espressione, stretched=True))
        else:
            righe.append(testo("Riga" + nome, x, 0, w, 16, espressione, align=allineamento, stretched=True))
    righe.append(linea("LineaRiga", 0, 17, larghezza, color=GRIGIO_RIGA))
    bande.append(banda("MasterData", "RigaDocumento", 18, righe, dataSet=RD))
    if ordine == "Cli":
        bande.append(banda("GroupFooter", "TotaleCliente", 22, [
            testo("EtichettaTotaleCliente", 0, 2, 200, 16, "Totale cliente", size=8.5, bold=True)] +
            riga_importi("TotaleCliente", colonne, larghezza, 2, True, True)))
    bande.append(banda("ReportSummary", "TotaliRiepilogo", 34, [
        linea("LineaTotali", 0, 4, larghezza, color=GRIGIO_TESTO),
        testo("EtichettaTotali", 0, 10, 200, 16, "Totale generale", size=9, bold=True)] +
        riga_importi("TotaleGenerale", colonne, larghezza, 10, True, True)))
    pagina = {"margins": [38, 34, 38, 30], "bands": bande}
    if orizzontale:
        pagina = {"width": 1123, "height": 794, "orientation": "landscape", **pagina}
    return layout([pagina])


# ---- the customer ledger ---------------------------------------------------

M = "ReportMastrini"


def mastrino_cliente():
    colonne = [("Data", "Data", 0, 80, SINISTRA), ("Descrizione", "Descrizione", 84, 374, SINISTRA),
               ("Dare", "Dare", 462, 126, DESTRA), ("Avere", "Avere", 592, 126, DESTRA)]
    testata = [
        testo("TitoloMastrino", 0, 0, 480, 26, "Mastrino Cliente", size=15, bold=True, color=TEMA['accento']),
        testo("PaginaMastrino", 518, 4, 200, 16, "Pagina [PAGE#] di [TOTALPAGES]", size=8, align=DESTRA),
        testo("DittaMastrino", 0, 28, 400, 16, f"[{campo(D, 'Denominazione')}]", size=9, bold=True),
        testo("ClienteMastrino", 0, 46, 560, 18, f"Cliente: [{campo(M, 'Cliente')}]", size=10, bold=True,
              stretched=True),
        testo("ValutaMastrino", 560, 46, 158, 16, f"Importi in [{campo(M, 'Valuta')}]", size=8.5,
              color=GRIGIO_TESTO, align=DESTRA),
        riquadro("FondoColonneMastrino", 0, 68, LARGHEZZA, 20, color=GRIGIO_FONDO, fill=GRIGIO_FONDO),
    ]
    righe = []
    for nome, didascalia, x, w, allineamento in colonne:
        testata.append(testo("Colonna" + nome, x, 71, w, 16, didascalia, size=8, bold=True, align=allineamento))
        if allineamento == DESTRA:
            righe.append(numero("Riga" + nome, x, 0, w, 16,
                                f"IF({campo(M, nome)} <> 0, {campo(M, nome)}, '')", stretched=True))
        else:
            righe.append(testo("Riga" + nome, x, 0, w, 16, f"[{campo(M, nome)}]", align=allineamento,
                               stretched=True))
    righe.append(linea("LineaRigaMastrino", 0, 17, LARGHEZZA, color=GRIGIO_RIGA))
    totali = [linea("LineaTotaliMastrino", 0, 4, LARGHEZZA, color=GRIGIO_TESTO),
              testo("EtichettaTotaliMastrino", 300, 10, 158, 16, "Totali", size=9, bold=True, align=DESTRA),
              numero("TotaleDare", 462, 10, 126, 16, f"SUM({campo(M, 'Dare')})", bold=True),
              numero("TotaleAvere", 592, 10, 126, 16, f"SUM({campo(M, 'Avere')})", bold=True),
              testo("EtichettaSaldo", 300, 32, 158, 16, "Saldo", size=9, bold=True, align=DESTRA),
              numero("Saldo", 592, 32, 126, 16, f"SUM({campo(M, 'Dare')}) - SUM({campo(M, 'Avere')})",
                     bold=True)]
    return layout([{"margins": [38, 34, 38, 30],
                    "bands": [banda("PageHeader", "IntestazioneMastrino", 92, testata),
                              banda("MasterData", "RigaMastrino", 18, righe, dataSet=M),
                              banda("ReportSummary", "TotaliMastrino", 52, totali)]}])


# ---- the registry lists -------------------------------------------------------

def elenco(titolo, dataset, colonne):
    """A list of a registry: title, date and column titles on every page, one
    line per row, "Pagina i di N" at the foot. colonne: (name, title, field, x, width, alignment, number);
    a field written as "=expression" shows that expression instead."""
    testata = [testo("TitoloElenco", 0, 0, 500, 26, titolo, size=15, bold=True, color=TEMA['accento']),
               testo("DataElenco", 518, 6, 200, 16, "[DATE]", size=8.5, align=DESTRA, color=GRIGIO_TESTO),
               riquadro("FondoTitoliColonne", 0, 32, LARGHEZZA, 20, color=GRIGIO_FONDO, fill=GRIGIO_FONDO)]
    riga = []
    for nome, intestazione, nome_campo, x, w, allineamento, cifre in colonne:
        testata.append(testo("Titolo" + nome, x + 2, 34, w - 4, 16, intestazione, size=8, bold=True,
                             align=allineamento))
        valore = nome_campo[1:] if nome_campo.startswith("=") else campo(dataset, nome_campo)
        if cifre:
            riga.append(numero(nome, x + 2, 2, w - 4, 16, valore, stretched=True))
        else:
            # A long text wraps and the row grows: a list shows every value whole.
            riga.append(testo(nome, x + 2, 2, w - 4, 16, f"[{valore}]", align=allineamento, stretched=True))
    testata.append(linea("LineaTitoliColonne", 0, 52, LARGHEZZA, color=GRIGIO_TESTO))
    riga.append(linea("LineaRiga", 0, 0, LARGHEZZA, color=GRIGIO_RIGA))
    piede = [linea("LineaPiePagina", 0, 4, LARGHEZZA, color=GRIGIO_LINEA),
             testo("NumeroPagina", 518, 8, 200, 14, "Pagina [PAGE#] di [TOTALPAGES]", size=7.5, align=DESTRA)]
    return layout([{"margins": [38, 34, 38, 30],
                    "bands": [banda("PageHeader", "IntestazioneElenco", 58, testata),
                              banda("MasterData", "RigheElenco", 20, riga, dataSet=dataset),
                              banda("PageFooter", "PiePaginaElenco", 26, piede)]}])


def elenco_clienti():
    return elenco("Elenco Clienti", "ReportClienti", [
        ("Denominazione", "Denominazione", "Denominazione", 0, 190, SINISTRA, False),
        ("Indirizzo", "Indirizzo", "Indirizzo", 190, 158, SINISTRA, False),
        ("CAP", "CAP", "CAP", 348, 42, SINISTRA, False),
        ("Citta", "Città", "Citta", 390, 112, SINISTRA, False),
        ("Provincia", "Prov.", "Provincia", 502, 36, SINISTRA, False),
        ("PartitaIVA", "Partita IVA", "PartitaIVA", 538, 92, SINISTRA, False),
        ("Telefono", "Telefono", "Telefono", 630, 88, SINISTRA, False),
    ])


def elenco_articoli():
    return elenco("Elenco Articoli", "ReportArticoli", [
        ("Nome", "Codice", "Nome", 0, 110, SINISTRA, False),
        ("Descrizione", "Descrizione", "Descrizione", 110, 370, SINISTRA, False),
        ("Misura", "U.M.", "Misura", 480, 44, SINISTRA, False),
        ("Prezzo", "Prezzo", "Prezzo", 524, 90, DESTRA, True),
        ("CodiceIva", "Cod. IVA", "CodiceIva", 614, 54, SINISTRA, False),
        ("IVA", "IVA %", "IVA", 668, 50, DESTRA, True),
    ])


def elenco_documenti():
    d = "ReportSourceDocumenti"
    return elenco("Elenco Documenti", d, [
        ("Fattura", "Numero", "Fattura", 0, 50, DESTRA, False),
        ("Modificatore", "Mod.", "Modificatore", 50, 36, SINISTRA, False),
        ("Data", "Data", "Data", 86, 70, SINISTRA, False),
        ("Denominazione", "Denominazione", "Denominazione", 156, 200, SINISTRA, False),
        ("DataScadenza", "Scad. pagam.", "DataScadenza", 356, 76, SINISTRA, False),
        ("Pagato", "Pagato", f"=IF({campo(d, 'Pagato')}, 'Sì', 'No')", 432, 44, SINISTRA, False),
        ("DataPagamento", "In data", "DataPagamento", 476, 70, SINISTRA, False),
        ("Tipologia", "Tipologia", "Tipologia", 546, 72, SINISTRA, False),
        ("ImportoComplessivo", "Imp. a pagare", "ImportoComplessivo", 618, 100, DESTRA, True),
    ])


if __name__ == "__main__":
    for tipo in TITOLI:
        scrivi(f"{tipo}.Predefinito.frf", predefinito(tipo))
    TEMA.update(ELEGANTE)
    os.makedirs(CARTELLA_COMUNI, exist_ok=True)
    for tipo in TITOLI:
        scrivi(f"{tipo}.Elegante.frf", predefinito(tipo), CARTELLA_COMUNI)
    TEMA.update(PREDEFINITO)
    scrivi("Empty.frf", layout([{}]))
    scrivi("Riba Cartaceo.frf", riba_cartaceo())
    for ordine in ("Cli", "Fat"):
        for orientamento in ("Orz", "Vrt"):
            scrivi(f"Riepilogo {ordine}{orientamento}.frf", riepilogo_documenti(ordine, orientamento == "Orz"))
    scrivi("Mastrino Cliente.frf", mastrino_cliente())
    scrivi("Clienti.frf", elenco_clienti())
    scrivi("Articoli.frf", elenco_articoli())
    scrivi("Documenti.frf", elenco_documenti())
