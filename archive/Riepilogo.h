// The summary ("Riepilogo") of the stored documents of one archive and year,
// optionally of one customer and a date range: the kept index rows are copied
// into TabellaFattureReport, ordered by customer or by number, and one of the
// four "Riepilogo " + order + orientation + ".frf" layouts of the shared
// "Default" folder prints them and makes every total. The archive manager's
// current archive is put back afterwards.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace data {
class TContesto;
class TDC;
} // namespace data

namespace archive {

class TArchivioDocumenti;

// The kinds of the dialog's list, in order, and the archive of each:
// "Fatture" "FATTURE", "Preventivi" "PREVENTIVI", "Documenti di trasporto"
// "DDT"; any other index "FATTURE".
inline constexpr const char* TipologieRiepilogo[] = {"Fatture", "Preventivi", "Documenti di trasporto"};
std::string SceltaTipologia(int indice);

// Order codes "Cli" (customer, then number) and "Fat" (number); orientation
// codes "Orz" (landscape) and "Vrt" (portrait).
inline constexpr const char* OrdineCliente = "Cli";
inline constexpr const char* OrdineNumero = "Fat";
inline constexpr const char* Orizzontale = "Orz";
inline constexpr const char* Verticale = "Vrt";
std::string PercorsoRiepilogo(const std::string& ordine, const std::string& orientamento);

struct ParametriRiepilogo {
    rtl::TDateTime Da = 0, A = 0; // both included
    std::string Cliente;          // "" or "Tutti i clienti": every customer; else exact
    std::string Archivio = "FATTURE";
    std::string Ordine = OrdineCliente;
    int Anno = 0;
};

// Fills TabellaFattureReport with the kept rows of the year's index of the
// chosen archive and returns their number; afterwards the remembered archive
// is current again with its index of that year in TabellaFatture. A damaged
// index raises a readable error, after the manager was put back.
int RiempiRiepilogo(data::TDC& dc, TArchivioDocumenti& archivio, const ParametriRiepilogo& parametri);

// The four report variables the layouts read as "ContestoStampa." + name.
void ImpostaContestoRiepilogo(data::TContesto& contesto, const std::string& tipoDocumento,
                              const std::string& cliente, const std::string& anno, const std::string& valuta);

// The currency the main window holds: setting "Valuta" of section "Fatture".
std::string ValutaFatture();

} // namespace archive
