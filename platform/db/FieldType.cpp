// Names and stored sizes of the field types.
#include "platform/db/FieldType.h"

namespace db {

const char* FieldTypeName(TFieldType type)
{
    static const char* const names[] = {
        "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency",
        "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo",
        "Graphic", "FmtMemo", "ParadoxOle", "dBaseOle", "TypedBinary", "Cursor"};
    const int n = static_cast<int>(type);
    // Negative numbers and numbers past ftCursor give "Unknown" instead of reading outside the
    // table.
    return n >= 0 && n <= static_cast<int>(ftCursor) ? names[n] : "Unknown";
}

bool IsBlobType(TFieldType type)
{
    // Depends on the enum order: the blob types are the consecutive numbers 15 (ftBlob) to 21
    // (ftTypedBinary).
    return type >= ftBlob && type <= ftTypedBinary;
}

int FieldDataSize(TFieldType type, int size)
{
    switch (type) {
    // A String of size 20 needs 21 bytes for its terminating zero. A VarBytes of size 10 needs 12,
    // with 2 bytes for the length.
    case ftString: return size + 1;
    case ftSmallint:
    case ftWord:
    case ftBoolean: return 2;
    case ftInteger:
    case ftAutoInc: return 4;
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime: return 8;
    case ftBCD: return 34;
    case ftBytes: return size;
    case ftVarBytes: return size + 2;
    default: return 0;
    }
}

} // namespace db
