// A small engine table for tests of the record store and the indexes: fields
// are plain descriptions (never dereferenced as data-set fields), rows are
// written straight into store records.
#pragma once

#include "memtable/TnuvTableCore.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace memtable::testing {

// A field description only: CoreTable hands out pointers to these entries cast to db::TField*, and
// FieldSlot casts them back, so nothing ever reads them as real data-set fields.
struct FakeField {
    std::string Name;
    db::TFieldType Type;
    int Size;
};

class CoreTable : public TnuvTableCore {
public:
    explicit CoreTable(std::vector<FakeField> fields) : fields_(std::move(fields)) {}

    bool Active() const override { return active; }
    void Close() override { active = false; }
    void Refresh() override {}
    db::TDataSetState State() const override { return active ? db::dsBrowse : db::dsInactive; }
    void ResyncRows() override {}
    void EmptyOwnState() override { GetIndexes().EmptyAll(); }
    void UpdateIndexes() override {}
    bool FilterRecord(TnuvRecord*, bool) override { return true; }
    bool IsFiltered() override { return false; }
    // Splits the text on ';' and adds every FakeField whose name equals a piece, in the order the
    // pieces come; a piece that matches no field adds nothing, and a name given twice is added
    // twice.
    void BuildFieldList(TnuvFieldList& list, const std::string& text) override
    {
        list.Clear();
        std::stringstream ss(text);
        std::string name;
        while (std::getline(ss, name, ';'))
            for (auto& f : fields_)
                if (f.Name == name)
                    list.Add(reinterpret_cast<db::TField*>(&f), 0);
    }
    TnuvFieldSlot FieldSlot(const db::TField* field) const override
    {
        auto* f = reinterpret_cast<const FakeField*>(field);
        TnuvFieldSlot s;
        // The field number is the 1-based place in fields_, got from the pointer difference: the
        // third entry gives 2 + 1 = 3. This holds only for pointers that BuildFieldList took from
        // fields_, which never changes after construction.
        s.FieldNo = int(f - fields_.data()) + 1;
        s.DataType = f->Type;
        return s;
    }
    void CalculateRowFields(TnuvRecord*) override {}
    std::vector<TnuvFieldLayoutInput> LayoutInputs(int& calcSize) override
    {
        // There are no calculated fields, so their size is zero and the layout is built from the
        // fields alone.
        calcSize = 0;
        std::vector<TnuvFieldLayoutInput> v;
        for (auto& f : fields_)
            v.push_back({f.Name, f.Type, f.Size, true});
        return v;
    }

    void Open()
    {
        // The record must be laid out before rows are made, because AddText and AddInt ask the
        // layout for the place of field 1.
        Common().LayoutRecord();
        active = true;
    }

    // A row with the given texts (or "" for null) in field 1, posted like an append.
    TnuvRecord* AddText(const char* text)
    {
        TnuvRecord* r = Common()._InternalAllocRecord();
        // A null text leaves field 1 as the record was allocated, with no value flag. Otherwise
        // the text and its terminator go after the flag byte, so they must fit the field's size.
        if (text) {
            std::uint8_t* p = Common().GetFieldPointer(r, 1);
            p[0] = FieldHasValue;
            std::strcpy(reinterpret_cast<char*>(p + 1), text);
        }
        return Post(r);
    }
    TnuvRecord* AddInt(int v)
    {
        TnuvRecord* r = Common()._InternalAllocRecord();
        std::uint8_t* p = Common().GetFieldPointer(r, 1);
        p[0] = FieldHasValue;
        // Copies four bytes after the flag, so field 1 must be a four-byte integer field.
        std::memcpy(p + 1, &v, 4);
        return Post(r);
    }
    TnuvRecord* Post(TnuvRecord* r)
    {
        Common()._InternalAppendRecord(r);
        // Appending alone does not place the row in any index; reflecting it as an insert does.
        Common().ReflectToIndexes(this, TnuvIndexUpdateHow::mtiuhInsert, r, r, -1);
        return r;
    }
    std::string TextAt(TnuvIndex& index, int p)
    {
        // References() lists the rows in the index's order, so p must lie in [0, Count()).
        std::uint8_t* f = Common().GetFieldPointer(index.References()[std::size_t(p)], 1);
        return f[0] ? reinterpret_cast<char*>(f + 1) : "<null>";
    }
    std::string Order(TnuvIndex& index)
    {
        std::string s;
        // Joins the texts with commas, for example "a,<null>,b" for three rows whose second is
        // null.
        for (int p = 0; p < index.Count(); ++p)
            s += (p ? "," : "") + TextAt(index, p);
        return s;
    }

    // Public so a test can switch the table on or off without Open; Active, State and Close all
    // read it.
    bool active = false;

private:
    std::vector<FakeField> fields_;
};

} // namespace memtable::testing
