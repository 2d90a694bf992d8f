// Reads and writes ".frf" layout files: UTF-8 JSON, properties equal to their
// default left out, pictures as base64. A save after a load gives back every
// property unchanged.
//
//   { "format": "Pennaverde.frf", "version": 1,
//     "pages": [ { "width", "height", "orientation": "landscape",
//                  "margins": [left, top, right, bottom],
//                  "bands": [ { "type": "MasterData", "name", "height", "dataSet",
//                               "groupCondition", "reprintOnNewPage", "newPageAfter",
//                               "views": [ { "class": "TrpMemoView", "name",
//                                 "left", "top", "width", "height", "memo": [lines],
//                                 "font": { "name", "size", "bold", "italic",
//                                           "underline", "strikeOut", "color" },
//                                 "alignment", "frame": { "sides", "color", "width", "style" },
//                                 "fill", "format", "formatString", "wordWrap",
//                                 "stretched", "picture", "keepAspect", "shape" } ] } ] } ] }
#pragma once

#include <string>

namespace report {

class TrpLayout;

// Throws rtl::EFOpenError when the file cannot be opened and rtl::EReadError
// when it is not a layout; `layout` is replaced only after a whole read.
void LoadLayoutFromFile(TrpLayout& layout, const std::string& path);
void LoadLayoutFromText(TrpLayout& layout, const std::string& json);

// Atomic save; throws rtl::EFCreateError or rtl::EWriteError on failure.
void SaveLayoutToFile(const TrpLayout& layout, const std::string& path);
std::string SaveLayoutToText(const TrpLayout& layout);

} // namespace report
