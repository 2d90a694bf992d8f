// The spreadsheet writer's records. Labels and font names are Windows-1252,
// announced by a code-page record right after the begin-of-file record.
#include "printing/NativeXls.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace printing {

namespace {

void Parola(std::string& b, std::uint16_t v)
{
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
}

void Byte(std::string& b, int v) { b += static_cast<char>(v & 0xFF); }

// The size of a block of records: large against a record (at most 4 + 65535
// bytes), small against the memory of a machine.
constexpr std::size_t kBlocco = std::size_t{1} << 20;

} // namespace

TNativeXls::TNativeXls() { WriteBOF(); }

// Each record is a 4-byte header (id word, then data length word) followed by the data. The length
// word holds only the low 16 bits of dati.size().
void TNativeXls::Record(std::uint16_t id, const std::string& dati)
{
    const std::size_t lunghezza = 4 + dati.size();
    // A new block starts when the record would pass the capacity reserved for the current one.
    // With 1048570 bytes used, a 14-byte record would reach 1048584, so it goes to a fresh block
    // and no block's buffer ever reallocates.
    if (blocchi_.empty() || blocchi_.back().size() + lunghezza > blocchi_.back().capacity()) {
        blocchi_.emplace_back();
        blocchi_.back().reserve(std::max(kBlocco, lunghezza));
    }
    std::string& blocco = blocchi_.back();
    Parola(blocco, id);
    Parola(blocco, static_cast<std::uint16_t>(dati.size()));
    blocco += dati;
}

void TNativeXls::VerificaAperto() const
{
    if (stato_ == Stato::Chiuso)
        throw rtl::EInvalidOperation(
            "Impossibile scrivere nel foglio di calcolo: il file è già stato chiuso.");
}

void TNativeXls::WriteBOF()
{
    // Starting a file discards every record and font written so far and reopens writing, while
    // row, column and cell attributes are kept. SetBIFF relies on this, so changing the version
    // after cells were written drops those cells.
    stato_ = Stato::Aperto;
    fonts_ = 0;
    activeFont_ = 0;
    blocchi_.clear();

    std::string bof;
    Parola(bof, 0x0200);
    Parola(bof, 0x0010);
    // The BIFF2 begin-of-file data is two words; the later versions carry a third, zero word.
    if (biff_ != TXlsBIFFVersion::bvBIFF2) Parola(bof, 0x0000);
    // Indexed by the enum's position, so the four ids follow the order bvBIFF2 to bvBIFF5.
    static constexpr std::uint16_t kIdBof[] = {0x0009, 0x0209, 0x0409, 0x0809};
    Record(kIdBof[static_cast<int>(biff_)], bof);

    std::string codice;
    Parola(codice, 1252);
    Record(0x0042, codice);

    // Written before any cell, so it always declares the full range of 0-65535 rows and 0-256
    // columns, not the cells actually used.
    std::string dimensioni;
    Parola(dimensioni, 0);
    Parola(dimensioni, UltimaRiga);
    Parola(dimensioni, 0);
    Parola(dimensioni, UltimaColonna);
    // Only the id and the size differ: the BIFF2 record has 8 bytes of data, the later one an
    // extra zero word for 10.
    if (biff_ == TXlsBIFFVersion::bvBIFF2) {
        Record(0x0000, dimensioni);
    } else {
        Parola(dimensioni, 0);
        Record(0x0200, dimensioni);
    }
}

void TNativeXls::WriteEOF()
{
    // A second end of file throws, so the end marker is written at most once per BeginFile.
    VerificaAperto();
    Record(0x000A, {});
    stato_ = Stato::Chiuso;
}

void TNativeXls::SetBIFF(TXlsBIFFVersion v)
{
    // Setting the current version keeps the records; any other version restarts the file.
    if (v == biff_) return;
    biff_ = v;
    WriteBOF();
}

// The extension becomes ".XLS" unless it already reads ".xls" in any case. "out/lista.txt" gives
// "out/lista.XLS" and "Lista.Xls" stays as it is. "dir.v/lista" gets ".XLS" because its only dot
// comes before the last '/'. An empty name stays empty.
void TNativeXls::SetFileName(const std::string& v)
{
    fileName_ = v;
    const auto barra = fileName_.find_last_of('/');
    const auto punto = fileName_.find_last_of('.');
    const bool haEstensione = punto != std::string::npos && (barra == std::string::npos || punto > barra);
    if (haEstensione) {
        std::string estensione = fileName_.substr(punto);
        for (auto& c : estensione) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (estensione == ".XLS") return;
        fileName_.erase(punto);
    }
    if (!fileName_.empty()) fileName_ += ".XLS";
}

void TNativeXls::SetRow(int v)
{
    // Out-of-range values are ignored, so a cell written at row 0 lands on the current row.
    if (v >= 1 && v <= UltimaRiga) row_ = v;
}

void TNativeXls::SetColumn(int v)
{
    if (v >= 1 && v <= UltimaColonna) column_ = v;
}

void TNativeXls::SetActiveFont(int v)
{
    // Accepts up to the number of fonts added, so index fonts_ itself is allowed.
    if (v >= 0 && v <= fonts_) activeFont_ = v;
}

void TNativeXls::SaveFile() const { SalvaCome(fileName_); }

void TNativeXls::SalvaCome(const std::string& percorso) const
{
    // The blocks are streamed in order through rtl::AtomicSave; they stay in memory, so the sheet
    // can be saved again.
    rtl::AtomicSave(percorso, [this](rtl::TStream& file) {
        for (const std::string& blocco : blocchi_) file.WriteBuffer(blocco);
    });
}

// Moves to the given row and column when they are in range, then builds the cell prefix. The
// prefix holds 0-based row and column words, a protection byte (0x40 locked, 0x80 hidden), the
// font byte, and a byte of alignment plus shading and border bits.
std::string TNativeXls::IntestazioneCella(int row, int column)
{
    VerificaAperto();
    SetRow(row);
    SetColumn(column);
    std::string d;
    Parola(d, static_cast<std::uint16_t>(row_ - 1));
    Parola(d, static_cast<std::uint16_t>(column_ - 1));
    Byte(d, (locked_ ? 0x40 : 0) | (hidden_ ? 0x80 : 0));
    Byte(d, activeFont_ * 64); // font 4 falls out of the byte and reads as 0
    // Maps the enum order general, left, right, centre, fill, multiplan to the record's codes.
    // eaCenter with shading and a top border gives 2 | 0x80 | 0x20 = 0xA2.
    static constexpr int kAllineamento[] = {0, 1, 3, 2, 4, 7};
    int terzo = kAllineamento[static_cast<int>(alignment_)];
    if (shading_) terzo |= 0x80;
    if (borders_.count(TXlsBorders::ebTop)) terzo |= 0x20;
    if (borders_.count(TXlsBorders::ebBottom)) terzo |= 0x40;
    if (borders_.count(TXlsBorders::ebLeft)) terzo |= 0x08;
    if (borders_.count(TXlsBorders::ebRight)) terzo |= 0x10;
    Byte(d, terzo);
    return d;
}

void TNativeXls::Avanza()
{
    // Moves the cursor one cell and wraps at the sheet's edge: maRight at column 256, row 5 goes
    // to column 1, row 6. In the last cell of the direction the cursor stays put, so the next
    // write replaces that cell.
    switch (moveAfterEnter_) {
    case TXlsMoveAfterEnter::maNone:
        break;
    case TXlsMoveAfterEnter::maRight:
        if (column_ < UltimaColonna) ++column_;
        else if (row_ < UltimaRiga) { column_ = 1; ++row_; }
        break;
    case TXlsMoveAfterEnter::maDown:
        if (row_ < UltimaRiga) ++row_;
        else if (column_ < UltimaColonna) { row_ = 1; ++column_; }
        break;
    case TXlsMoveAfterEnter::maLeft:
        if (column_ > 1) --column_;
        else if (row_ > 1) { column_ = UltimaColonna; --row_; }
        break;
    case TXlsMoveAfterEnter::maUp:
        if (row_ > 1) --row_;
        else if (column_ > 1) { row_ = UltimaRiga; --column_; }
        break;
    }
}

void TNativeXls::WriteIntegerAt(int row, int column, long long value)
{
    if (value < 0 || value > 0xFFFF) {
        WriteNumberAt(row, column, static_cast<double>(value));
        return;
    }
    std::string d = IntestazioneCella(row, column);
    Parola(d, static_cast<std::uint16_t>(value));
    Record(0x0002, d);
    Avanza();
}

void TNativeXls::WriteNumberAt(int row, int column, double value)
{
    VerificaAperto();
    // A non-finite value throws before the cursor moves or any record is written.
    if (!std::isfinite(value))
        throw rtl::EConvertError("Il foglio di calcolo non può contenere un numero non finito.");
    std::string d = IntestazioneCella(row, column);
    char byte[8];
    std::memcpy(byte, &value, 8); // little-endian on this machine, as the format wants
    d.append(byte, 8);
    Record(0x0003, d);
    Avanza();
}

void TNativeXls::WriteStringAt(int row, int column, const std::string& text)
{
    VerificaAperto();
    // Converted first and cut after, because the length byte counts Windows-1252 bytes: a
    // 300-character label keeps its first 255.
    std::string testo = rtl::Utf8ToCp1252(text);
    if (testo.size() > 255) testo.resize(255);
    std::string d = IntestazioneCella(row, column);
    Byte(d, static_cast<int>(testo.size()));
    d += testo;
    Record(0x0004, d);
    Avanza();
}

void TNativeXls::AddFont(const TXlsFont& font)
{
    VerificaAperto();
    // Fonts after the fourth are dropped without error.
    if (fonts_ >= 4) return;
    std::string nome = rtl::Utf8ToCp1252(font.Name);
    if (nome.size() > 255) nome.resize(255);
    // The height is in twentieths of a point, so size 10 gives 200. Sizes below 1 or above 3276
    // fall outside 1-65535 and throw before anything is written.
    const int altezza = font.Size * 20;
    if (altezza <= 0 || altezza > 0xFFFF)
        throw rtl::ERangeError("Dimensione del carattere non valida: " + std::to_string(font.Size) + ".");
    std::string d;
    Parola(d, static_cast<std::uint16_t>(altezza));
    Parola(d, static_cast<std::uint16_t>((font.Bold ? 0x01 : 0) | (font.Italic ? 0x02 : 0) |
                                         (font.Underline ? 0x04 : 0) | (font.StrikeOut ? 0x08 : 0)));
    Byte(d, static_cast<int>(nome.size()));
    d += nome;
    Record(0x0031, d);
    ++fonts_;
}

void TNativeXls::SetColumnWidths(int firstColumn, int lastColumn, int width)
{
    VerificaAperto();
    // Columns are 1-based here and written 0-based, so column 256 fits its byte as 255. The width
    // is stored times 256, and 255 keeps that under 65536.
    if (firstColumn < 1 || lastColumn > UltimaColonna || firstColumn > lastColumn)
        throw rtl::ERangeError("Colonne non valide: " + std::to_string(firstColumn) + "-" +
                               std::to_string(lastColumn) + ".");
    if (width < 0 || width > 255)
        throw rtl::ERangeError("Larghezza di colonna non valida: " + std::to_string(width) + ".");
    std::string d;
    Byte(d, firstColumn - 1);
    Byte(d, lastColumn - 1);
    Parola(d, static_cast<std::uint16_t>(width * 256));
    Record(0x0024, d);
}

} // namespace printing
