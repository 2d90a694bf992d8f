// TXMLDataset: writes a data set (its field definitions and all its records) as
// one ".dst" XML file and reads such a file back into a data set. Reading never
// builds a document tree: the file is mapped read-only and each element is found
// by TSeekInXMLFile within the bounds of the element around it.
//
// File layout, one element per line, CR LF ends, UTF-8:
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <datapacket version="2.000" destination="" day= month= year= hour= min= sec= msec=>
//   <metadata fielddefs="yes" indexdefs="no" recorddata="yes" changes="yes">
//   <fielddefs count="N">  one <fielddef name= fieldkind= datatype= fieldsize=
//       displaylabel= editmask= displaywidth= fieldindex= required= readonly=/> per field
//   </fielddefs>  <indexdefs count="0">  </indexdefs>  </metadata>
//   <recorddata count="R">  per record <row>, one field item per field, </row>
//   </recorddata>  </datapacket>
// Field items: <field name="X" size="-1"/> for null; <field name="X" value="v"/>
// for numbers and booleans; otherwise <field name="X" size="bytes"> then, when
// not empty, <![CDATA[ base64 lines ]]>, then </field>. Attribute values are
// XML-escaped.
#pragma once

#include "platform/rtl/DateTime.h"
#include "printing/RiferimentoDataSet.h"
#include "printing/SeekInXMLFile.h"
#include "printing/XMLDatasetUtils.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rtl {
class TStream;
struct FormatSettings;
}

namespace printing {

class TXMLDataset {
public:
    // Gives the local time recorded when writing (rtl::Now unless replaced).
    using Orologio = std::function<rtl::TDateTime()>;

    TXMLDataset();
    TXMLDataset(const TXMLDataset&) = delete;
    TXMLDataset& operator=(const TXMLDataset&) = delete;

    // Cleared by itself when the data set is destroyed.
    db::TDataSet* DataSet() const { return dataSet_.Get(); }
    void SetDataSet(db::TDataSet* dataSet) { dataSet_.Imposta(dataSet); }
    const std::string& TableName() const { return tableName_; }
    float FileVersion() const { return FILE_VERSION; }
    float PacketVersion() const { return packetVersion_; }
    rtl::TDateTime PacketTime() const { return packetTime_; }
    int RecordCount() const { return recordCount_; }
    int FieldDefCount() const { return fieldDefCount_; }
    int IndexDefCount() const { return indexDefCount_; }
    bool HasFieldDefs() const { return hasFieldDefs_; }
    bool HasIndexDefs() const { return hasIndexDefs_; }
    bool HasRecordData() const { return hasRecordData_; }
    bool HasChanges() const { return hasChanges_; }
    void SetOrologio(Orologio o) { orologio_ = std::move(o); }

    // Writing. "Dataset not assigned" without a data set (or stream). Any error
    // while the definitions and records are written reaches the caller; a file is
    // then left as it was, since SaveToFile replaces it only when all went well.
    void SaveToFile(const std::string& nome);
    void SaveToStream(rtl::TStream* stream);

    // Reading. "Dataset not assigned", "File does not exist" and the seeker's file
    // errors reach the caller; the result is Execute's, so a file whose reading
    // stopped half way is never taken for a whole one.
    bool LoadFromFile(const std::string& nome);
    bool LoadFromStream(rtl::TStream* stream);
    bool SetText(const std::string& testo);
    std::string GetText() const { return std::string(seeker_.GetText()); }
    void Clear();
    // Reads the held text into the data set: true when it ran to its end, false
    // when an error stopped it (what was already read stays in the data set).
    bool Execute();

    std::int64_t FindFirst(std::string_view testo, std::int64_t inizio, std::int64_t limite);
    // The characters strictly between the two positions.
    std::string CopyToString(std::int64_t primo, std::int64_t ultimo) const;
    // The positions of an element's start and end texts, found from inizio and
    // ending before limite.
    bool GetBounds(const TBoundsInfo& bounds, std::int64_t inizio, std::int64_t limite, std::int64_t& posInizio,
                   std::int64_t& posFine);

private:
    using Attributi = std::vector<std::pair<std::string, std::string>>;

    Attributi DoAtribAndValue(std::int64_t apertura, std::int64_t fine) const;
    std::int64_t FineTagIniziale(std::int64_t apertura, std::int64_t limite);
    void LeggiPacchetto(const rtl::FormatSettings& fs);
    void GetDataPacketProperties(const Attributi& a, const rtl::FormatSettings& fs);
    void DoFieldDefinitions(std::int64_t inizio, std::int64_t fine);
    void DoRecordData(std::int64_t inizio, std::int64_t fine, const rtl::FormatSettings& fs);
    void DoFieldData(std::int64_t inizio, std::int64_t fine, const rtl::FormatSettings& fs);
    void Azzera();

    RiferimentoDataSet dataSet_;
    std::string tableName_;
    float packetVersion_ = 0;
    rtl::TDateTime packetTime_ = 0;
    int recordCount_ = 0;
    int fieldDefCount_ = 0;
    int indexDefCount_ = 0;
    bool hasFieldDefs_ = false;
    bool hasIndexDefs_ = false;
    bool hasRecordData_ = false;
    bool hasChanges_ = false;
    Orologio orologio_;
    TSeekInXMLFile seeker_;
    std::string nomeFile_;
};

} // namespace printing
