// The grid item of the list engine: the grid's columns with their cell texts,
// read once from the data set, and their output as a ruled-free table on the
// printer (in strips of columns that fit the page) and in the file formats.
#pragma once

#include "printing/PrintEngine.h"

#include <string>
#include <vector>

namespace printing {

// One printed column.
struct TColData {
    std::string Titolo;
    db::TAlignment AllineamentoTitolo = db::taLeftJustify;
    db::TAlignment Allineamento = db::taLeftJustify;
    int LarghezzaStampante = 0;
    int LarghezzaSchermo = 0;
    int LarghezzaCampione = 1;
    int LarghezzaTesto = 0;
    std::vector<std::string> Celle;
};

class TPrintDBGrid : public TPrintItem {
public:
    explicit TPrintDBGrid(TPrintEngine& e) : TPrintItem(e) {}

    // Every column with a field and a width above 1, and the display texts of all
    // rows; the data set's controls stay quiet and it returns to its row, also on error.
    void Load(const TGrigliaStampa& griglia, const std::string& didascalia);
    void LoadBlock(const TGrigliaStampa& griglia, const std::string& didascalia, const std::string& campoChiave);

    void SetupForPrinter() override;
    void OutputToPrinter() override;
    void OutputToText() override;
    void OutputToCSV() override;
    void OutputToHTML() override;
    void OutputToRtf() override;

    const std::vector<TColData>& Colonne() const { return colonne_; }

private:
    void PreparaColonne(const TGrigliaStampa& griglia, const std::string& escluso);
    std::size_t Righe() const { return colonne_.empty() ? 0 : colonne_.front().Celle.size(); }
    // Draws the titles or the cells of a row of the current strip; returns the
    // column after the last that fitted.
    std::size_t OutputPrinterRiga(std::size_t riga, bool titoli);
    void OutputPrinterColHeadings();

    std::string didascalia_;
    std::vector<TColData> colonne_;
    std::vector<std::string> campi_;
    std::size_t primaColonna_ = 0;
    std::size_t colonnaSuccessiva_ = 0;
    int spazio_ = 0;
};

} // namespace printing
