// TNativeXls: a one-sheet spreadsheet file in the early binary record format
// (BIFF): 16-bit integer, number and text cells with font, alignment, border,
// shading and protection flags, up to four fonts and column widths. The file is
// built in memory, in blocks that are filled once and never moved, so that a
// cell costs the same however large the sheet, and saved in one piece.
//
// Records (little-endian; id word, length word, data):
//   0x0009/0x0209/0x0409/0x0809  begin of file, by BIFF version
//   0x0042  code page: 1252, so readers decode the labels as Windows-1252
//   0x0000 (BIFF2) / 0x0200  dimensions: rows 0-65535, columns 0-256
//   0x0031  font: height in 1/20 pt, style bits, name (length byte + bytes)
//   0x0024  column width: first and last column (0-based bytes), width * 256
//   0x0002 / 0x0003 / 0x0004  integer / number / text cell: row, column words,
//           three attribute bytes, then uint16 / double / length byte + bytes
//   0x000A  end of file
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace printing {

enum class TXlsBIFFVersion { bvBIFF2, bvBIFF3, bvBIFF4, bvBIFF5 };
enum class TXlsMoveAfterEnter { maNone, maUp, maDown, maLeft, maRight };
enum class TXlsAlignment { eaGeneral, eaLeft, eaRight, eaCenter, eaFill, eaMultiPlan };
enum class TXlsBorders { ebTop, ebBottom, ebLeft, ebRight };
using TXlsBorderSet = std::set<TXlsBorders>;

struct TXlsFont {
    std::string Name = "Arial";
    int Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

class TNativeXls {
public:
    static constexpr int UltimaRiga = 65535;
    static constexpr int UltimaColonna = 256;

    TNativeXls();
    virtual ~TNativeXls() = default;

    virtual void WriteBOF();
    virtual void WriteEOF();

    TXlsBIFFVersion BIFF() const { return biff_; }
    void SetBIFF(TXlsBIFFVersion v);
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& v);
    int Row() const { return row_; }
    void SetRow(int v);
    int Column() const { return column_; }
    void SetColumn(int v);
    TXlsMoveAfterEnter MoveAfterEnter() const { return moveAfterEnter_; }
    void SetMoveAfterEnter(TXlsMoveAfterEnter v) { moveAfterEnter_ = v; }
    int ActiveFont() const { return activeFont_; }
    void SetActiveFont(int v);
    TXlsAlignment Alignment() const { return alignment_; }
    void SetAlignment(TXlsAlignment v) { alignment_ = v; }
    const TXlsBorderSet& Borders() const { return borders_; }
    void SetBorders(const TXlsBorderSet& v) { borders_ = v; }
    bool Shading() const { return shading_; }
    void SetShading(bool v) { shading_ = v; }
    bool Hidden() const { return hidden_; }
    void SetHidden(bool v) { hidden_ = v; }
    bool Locked() const { return locked_; }
    void SetLocked(bool v) { locked_ = v; }
    std::string Version() const { return "1.24"; }

    void BeginFile() { WriteBOF(); }
    void EndFile() { WriteEOF(); }
    // Writes the records made so far to FileName, replacing the file.
    void SaveFile() const;
    // The same under the very name given, no extension added.
    void SalvaCome(const std::string& percorso) const;

    // Writing after EndFile raises rtl::EInvalidOperation (BeginFile starts anew).
    // An integer outside 0-65535 is stored as a number cell, so no value is cut.
    void WriteIntegerAt(int row, int column, long long value);
    void WriteNumberAt(int row, int column, double value);
    void WriteStringAt(int row, int column, const std::string& text);
    void AddFont(const TXlsFont& font);
    void SetColumnWidths(int firstColumn, int lastColumn, int width);
    void SetColumnWidth(int column, int width) { SetColumnWidths(column, column, width); }

private:
    enum class Stato { Vuoto, Aperto, Chiuso };

    void VerificaAperto() const;
    void Record(std::uint16_t id, const std::string& dati);
    std::string IntestazioneCella(int row, int column);
    void Avanza();

    TXlsBIFFVersion biff_ = TXlsBIFFVersion::bvBIFF5;
    std::string fileName_;
    int row_ = 1;
    int column_ = 1;
    TXlsMoveAfterEnter moveAfterEnter_ = TXlsMoveAfterEnter::maRight;
    int activeFont_ = 0;
    TXlsAlignment alignment_ = TXlsAlignment::eaGeneral;
    TXlsBorderSet borders_;
    bool shading_ = false;
    bool hidden_ = false;
    bool locked_ = true;

    // The records in order; each block is reserved whole when it starts, so
    // appending never copies what was written before.
    std::vector<std::string> blocchi_;
    Stato stato_ = Stato::Vuoto;
    int fonts_ = 0;
};

} // namespace printing
