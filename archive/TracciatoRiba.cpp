// Builds the records of the CBI bank-receipt file field by field at their
// positions (layout in TracciatoRiba.h).
#include "archive/TracciatoRiba.h"

#include "Support/Supporto.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

#include <cmath>

namespace archive {

namespace {

// The base letter of an accented Latin letter, 0 for any other character.
char LetteraBase(char32_t c)
{
    // U+00C0 ... U+00FF, one entry each; '\0' where no letter stands.
    static const char latino1[] = "AAAAAAACEEEEIIII"  // C0-CF
                                  "DNOOOOO\0OUUUUY\0\0" // D0-DF
                                  "aaaaaaaceeeeiiii"  // E0-EF
                                  "dnooooo\0ouuuuy\0y"; // F0-FF
    // Characters in this block are looked up by c - 0xC0. A '\0' entry returns 0, as for any
    // unknown character, and TestoCBI then writes a blank.
    if (c >= 0xC0 && c <= 0xFF)
        return latino1[c - 0xC0];
    switch (c) {
    case U'Š': return 'S';
    case U'š': return 's';
    case U'Ž': return 'Z';
    case U'ž': return 'z';
    case U'Ÿ': return 'Y';
    default: return 0;
    }
}

// One record of 120 blanks, its type at 2-3; fields by 1-based positions.
class Record {
public:
    // Any field never set stays blank because the record starts as 120 blanks.
    explicit Record(std::string_view tipo) : testo_(120, ' ') { Testo(2, 3, tipo); }

    void Testo(int da, int a, std::string_view valore)
    {
        // Width is counted after conversion, which yields one character per code point. Testo(69,
        // 70, "Milano") writes "Mi", and a short value is padded with blanks on the right.
        const std::string ascii = TestoCBI(valore);
        const std::size_t larghezza = std::size_t(a - da + 1);
        testo_.replace(std::size_t(da - 1), larghezza, ascii.substr(0, larghezza).append(
                                                           larghezza - std::min(larghezza, ascii.size()), ' '));
    }
    void Numerico(int da, int a, std::string_view valore)
    {
        const std::string ascii = TestoCBI(valore);
        const std::size_t larghezza = std::size_t(a - da + 1);
        // Numerico(4, 8, "123") writes "00123", and an empty value fills the field with zeros. A
        // value that is too long keeps its leftmost characters. The digits themselves are not
        // checked.
        std::string campo = ascii.size() >= larghezza ? ascii.substr(0, larghezza)
                                                      : std::string(larghezza - ascii.size(), '0') + ascii;
        testo_.replace(std::size_t(da - 1), larghezza, campo);
    }
    void Numerico(int da, int a, long long valore) { Numerico(da, a, std::to_string(valore)); }
    // An amount in whole cents; a minus sign stands right before the digits.
    // An amount the field cannot hold whole is refused, never cut.
    void Importo(int da, int a, long long centesimi)
    {
        // The magnitude as unsigned: the smallest long long has no positive twin.
        const unsigned long long valore =
            centesimi < 0 ? 0ULL - static_cast<unsigned long long>(centesimi) : static_cast<unsigned long long>(centesimi);
        // With -1234 in a field of 13, the text "-1234" is zero-filled in front, giving
        // "00000000-1234".
        std::string campo = (centesimi < 0 ? "-" : "") + std::to_string(valore);
        const std::size_t larghezza = std::size_t(a - da + 1);
        // A field of 13 refuses any text of 14 characters or more, sign included.
        if (campo.size() > larghezza)
            throw rtl::ERangeError("L'importo di " + campo + " centesimi non entra nelle " + std::to_string(larghezza) +
                                   " cifre del suo campo nel tracciato CBI.");
        campo.insert(0, larghezza - campo.size(), '0');
        testo_.replace(std::size_t(da - 1), larghezza, campo);
    }
    void Data(int da, rtl::TDateTime data)
    {
        // A date whose whole part is 0 counts as no date and leaves six blanks.
        if (std::trunc(data) == 0)
            Testo(da, da + 5, "");
        else
            Testo(da, da + 5, rtl::FormatDateTime("ddmmyy", data, rtl::FormatSettings::Italian()));
    }
    // Positions 4-10 of the receipt records.
    void Progressivo(const TDisposizioneCBI& d) { Numerico(4, 10, d.Ricevuta.Progressivo); }

    std::string Fine(TDatiRibaCBI& run)
    {
        // Every builder ends here exactly once, so run.NumeroRecord always equals the number of
        // records built so far. The trailer relies on this.
        ++run.NumeroRecord;
        return testo_;
    }

private:
    std::string testo_;
};

// The header's and the trailer's positions 4-39.
void Intestazione(Record& r, const TDatiAziendaCBI& azienda, const TDatiRibaCBI& run)
{
    // The header and the trailer share this, so the trailer repeats the header's identification.
    r.Numerico(4, 8, azienda.CodiceSIA);
    r.Numerico(9, 13, azienda.Abi);
    r.Data(14, run.DataCreazione);
    r.Testo(20, 39, run.NomeSupporto);
    r.Testo(114, 114, "E");
}

} // namespace

std::string TestoCBI(std::string_view utf8)
{
    std::string ascii;
    ascii.reserve(utf8.size());
    std::size_t pos = 0;
    char32_t c = 0;
    while (pos < utf8.size()) {
        // NextUtf8 advances pos past one code point, so the loop ends once every byte has been
        // read.
        rtl::NextUtf8(utf8, pos, c);
        if (c >= 0x20 && c < 0x7F)
            ascii += char(c);
        else if (const char base = LetteraBase(c))
            ascii += base;
        else
            ascii += ' ';
    }
    return ascii;
}

long long CentesimiCBI(double importo)
{
    // The amount is rounded to two decimals before it is scaled, and llround absorbs the binary
    // error of the multiplication. For example, 1234.56 gives 123456 cents. A value that is no
    // number becomes 0 here only to reach the check below.
    const long double centesimi =
        std::isfinite(importo) ? support::ArrotondaNormale(importo, 2) * 100.0L : 0.0L;
    // The check is done on the long double, before llround, so llround never gets a value beyond
    // the bound. For example, 100000000000.00 is 1e13 cents and is refused.
    if (!std::isfinite(importo) || std::fabs(centesimi) > static_cast<long double>(CentesimiMassimiCBI))
        throw rtl::ERangeError("L'importo " + rtl::FloatToStr(importo, rtl::FormatSettings::Italian()) +
                               " non può essere scritto nel tracciato CBI, che ammette importi fino a "
                               "99.999.999.999,99.");
    return std::llround(centesimi);
}

std::string RecordIB(const TDatiAziendaCBI& azienda, TDatiRibaCBI& run)
{
    Record r("IB");
    Intestazione(r, azienda, run);
    return r.Fine(run);
}

std::string Record14(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run)
{
    Record r("14");
    r.Progressivo(d);
    r.Data(23, d.Ricevuta.DataScadenza);
    r.Testo(29, 33, "30000");
    long long centesimi = 0;
    try {
        // The amount is converted before any counter changes, so a refused receipt leaves the
        // run's totals and its record count as they were.
        centesimi = CentesimiCBI(d.Ricevuta.Importo);
    } catch (const rtl::ERangeError& e) {
        // The message is raised again with the document's kind, number and date in front of it.
        throw rtl::ERangeError(d.Ricevuta.Tipologia + " " + d.Ricevuta.NumeroTesto + " del " +
                               rtl::DateToStr(d.Ricevuta.DataDocumento, rtl::FormatSettings::Italian()) + ": " +
                               e.what());
    }
    r.Importo(34, 46, centesimi);
    r.Testo(47, 47, "-");
    r.Numerico(48, 52, azienda.Abi);
    r.Numerico(53, 57, azienda.Cab);
    r.Numerico(58, 69, azienda.Conto);
    r.Numerico(70, 74, d.Debitore.Abi);
    r.Numerico(75, 79, d.Debitore.Cab);
    // 80-91: a filler in the current release of the standard.
    r.Numerico(92, 96, azienda.CodiceSIA);
    r.Numerico(97, 97, d.Debitore.TipoCodice);
    r.Testo(98, 113, d.Debitore.CodiceDebitore);
    r.Testo(120, 120, "E");
    ++run.NumeroRicevute;
    run.ImportoTotale += d.Ricevuta.Importo;
    // The trailer's total comes from these exact cents, not from a sum of doubles.
    run.CentesimiRicevute += centesimi;
    return r.Fine(run);
}

std::string Record20(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run)
{
    Record r("20");
    r.Progressivo(d);
    r.Testo(11, 106, azienda.Denominazione);
    return r.Fine(run);
}

std::string Record30(const TDisposizioneCBI& d, TDatiRibaCBI& run)
{
    Record r("30");
    r.Progressivo(d);
    r.Testo(11, 70, d.Debitore.DescrizioneDebitore);
    r.Testo(71, 86, d.Debitore.CodiceFiscale);
    return r.Fine(run);
}

std::string Record40(const TDisposizioneCBI& d, TDatiRibaCBI& run)
{
    Record r("40");
    r.Progressivo(d);
    r.Testo(11, 40, d.Debitore.Indirizzo);
    r.Testo(41, 45, d.Debitore.CAP);
    r.Testo(46, 68, d.Debitore.Citta);
    r.Testo(69, 70, d.Debitore.Provincia);
    r.Testo(71, 120, d.Debitore.DescrizioneBancaFiliale);
    return r.Fine(run);
}

std::string Record50(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run)
{
    Record r("50");
    r.Progressivo(d);
    r.Testo(11, 90, "Documento " + d.Ricevuta.NumeroTesto + " Del " +
                        rtl::DateToStr(d.Ricevuta.DataDocumento, rtl::FormatSettings::Italian()));
    r.Testo(101, 116, azienda.CodiceFiscale);
    return r.Fine(run);
}

std::string Record51(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run)
{
    Record r("51");
    r.Progressivo(d);
    r.Numerico(11, 20, d.Ricevuta.Posizione);
    r.Testo(21, 40, azienda.Denominazione);
    r.Testo(41, 55, run.ProvinciaFinanza);
    // When no authorisation number is above 0, positions 56-65 stay blank.
    if (run.NumeroAutorizzazione > 0)
        r.Numerico(56, 65, run.NumeroAutorizzazione);
    r.Data(66, run.DataAutorizzazione);
    return r.Fine(run);
}

std::string Record70(const TDisposizioneCBI& d, TDatiRibaCBI& run)
{
    Record r("70");
    r.Progressivo(d);
    r.Numerico(101, 101, d.Debitore.TipoDocumento);
    r.Numerico(102, 102, d.Ricevuta.RichiestaEsito);
    r.Numerico(103, 103, d.Ricevuta.StampaAvviso);
    r.Testo(104, 120, d.Debitore.ChiaveControllo);
    return r.Fine(run);
}

std::string RecordEF(const TDatiAziendaCBI& azienda, TDatiRibaCBI& run)
{
    Record r("EF");
    Intestazione(r, azienda, run);
    r.Numerico(46, 52, run.NumeroRicevute);
    // A total beyond the 15 digits of this field raises here.
    r.Importo(53, 67, run.CentesimiRicevute);
    // An empty value gives fifteen zeros.
    r.Numerico(68, 82, "");
    // The trailer counts itself.
    r.Numerico(83, 89, run.NumeroRecord + 1);
    return r.Fine(run);
}

} // namespace archive
