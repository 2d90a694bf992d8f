// What the data-set file reader and writer share: the field-type names of the
// ".dst" files, the start and end texts of the elements the reader looks for,
// the packet version, and the XML escaping of attribute values.
#pragma once

#include "platform/db/FieldType.h"

#include <string>
#include <string_view>

namespace printing {

// "unknown", "string", "smallint", ... in the data-set layer's type order; a type
// beyond the table is "unknown".
std::string DataTypeToString(db::TFieldType tipo);
// Names compared exactly, letter case included; an unknown name gives ftUnknown.
db::TFieldType StringToDataType(std::string_view nome);

struct TBoundsInfo {
    std::string_view Inizio;
    std::string_view Fine;
};

inline constexpr TBoundsInfo DATAPACKET_BOUNDS{"<datapacket", "</datapacket>"};
inline constexpr TBoundsInfo METADATA_BOUNDS{"<metadata", "</metadata>"};
inline constexpr TBoundsInfo FIELDDEFS_BOUNDS{"<fielddefs", "</fielddefs>"};
inline constexpr TBoundsInfo FIELDDEF_BOUNDS{"<fielddef", "/>"};
inline constexpr TBoundsInfo INDEXDEFS_BOUNDS{"<indexdefs", "</indexdefs>"};
inline constexpr TBoundsInfo RECORDDATA_BOUNDS{"<recorddata", "</recorddata>"};
inline constexpr TBoundsInfo ROWDATA_BOUNDS{"<row>", "</row>"};
inline constexpr TBoundsInfo FIELD_BOUNDS{"<field", ">"};
inline constexpr TBoundsInfo CDATA_BOUNDS{"<![CDATA[", "]]>"};
inline constexpr char EQUAL_CHAR = '=';
inline constexpr float FILE_VERSION = 2.0f;

// Attribute values: "&", "<", ">" and double quotes become entities, and back.
std::string EscapeXml(std::string_view testo);
std::string UnescapeXml(std::string_view testo);

} // namespace printing
