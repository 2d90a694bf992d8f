// A field definition is its name, type name, size (the low 16 bits), label,
// edit mask, display width, required and read-only flags, from version 250
// its kind and from 251 one more text; an index definition its name, fields,
// one more text and four flags (descending, case-insensitive, one unused,
// unique). Texts are in the Windows code page.
#include "memtable/formats/TnuvFileDefinitions.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"

namespace memtable {

TnuvFileFieldDef ReadFileFieldDef(rtl::TReader& r, int version)
{
    TnuvFileFieldDef def;
    def.name = rtl::Cp1252ToUtf8(r.ReadString());
    const std::string typeName = r.ReadString();
    def.size = r.ReadInteger() & 0xFFFF;
    def.label = rtl::Cp1252ToUtf8(r.ReadString());
    def.editMask = rtl::Cp1252ToUtf8(r.ReadString());
    def.displayWidth = r.ReadInteger();
    def.required = r.ReadBoolean();
    def.readOnly = r.ReadBoolean();
    def.kind = version >= 250 ? r.ReadString() : "Data";
    if (version >= 251)
        (void)r.ReadString();
    def.type = FieldTypeFromName(typeName);
    if (def.type == db::ftUnknown)
        throw rtl::EMemTableError("Unknown field type (" + typeName + ")");
    return def;
}

TnuvFileIndexDef ReadFileIndexDef(rtl::TReader& r)
{
    TnuvFileIndexDef def;
    def.name = rtl::Cp1252ToUtf8(r.ReadString());
    def.fields = rtl::Cp1252ToUtf8(r.ReadString());
    (void)r.ReadString();
    def.descending = r.ReadBoolean();
    def.caseInsensitive = r.ReadBoolean();
    (void)r.ReadBoolean();
    def.unique = r.ReadBoolean();
    return def;
}

} // namespace memtable
