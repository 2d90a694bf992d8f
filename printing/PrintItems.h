// The list engine's text items: two heading levels, a text line, a wrapped
// text and a block of lines. Each writes itself to every output of the engine;
// texts are escaped for the file formats that need it (CSV, HTML, RTF).
#pragma once

#include "printing/PrintEngine.h"

#include <string>
#include <vector>

namespace printing {

// A one-line text of one kind: heading 1, heading 2 or plain text.
class TPrintTextLine : public TPrintItem {
public:
    TPrintTextLine(TPrintEngine& engine, TPrintItemType tipo) : TPrintItem(engine), tipo_(tipo) {}
    void Load(const std::string& testo) { testo_ = testo; }

    void OutputToPrinter() override;
    void OutputToText() override;
    void OutputToCSV() override;
    void OutputToHTML() override;
    void OutputToRtf() override;

protected:
    TPrintItemType tipo_;
    std::string testo_;
};

class TPrintHeading1 : public TPrintTextLine {
public:
    explicit TPrintHeading1(TPrintEngine& e) : TPrintTextLine(e, TPrintItemType::txHeading1) {}
};
class TPrintHeading2 : public TPrintTextLine {
public:
    explicit TPrintHeading2(TPrintEngine& e) : TPrintTextLine(e, TPrintItemType::txHeading2) {}
};
class TPrintText : public TPrintTextLine {
public:
    explicit TPrintText(TPrintEngine& e) : TPrintTextLine(e, TPrintItemType::txText) {}
};

class TPrintWrappedText : public TPrintTextLine {
public:
    explicit TPrintWrappedText(TPrintEngine& e) : TPrintTextLine(e, TPrintItemType::txWrappedText) {}

    void OutputToPrinter() override;
    void OutputToText() override;
    void OutputToCSV() override;
    void OutputToHTML() override;

    // The lines of the text output: at most 80 characters, broken before the last
    // blank among the 62nd to the 81st remaining characters (that blank dropped),
    // else after 60 characters.
    static std::vector<std::string> RigheTesto(const std::string& testo);
};

class TPrintStrings : public TPrintItem {
public:
    explicit TPrintStrings(TPrintEngine& e) : TPrintItem(e) {}
    void Load(const std::vector<std::string>& righe) { righe_ = righe; }

    void OutputToPrinter() override;
    void OutputToText() override;
    void OutputToCSV() override;
    void OutputToHTML() override;
    void OutputToRtf() override;

private:
    std::vector<std::string> righe_;
};

// A text made one line: line breaks and tabs become blanks.
std::string UnaRiga(const std::string& testo);

} // namespace printing
