// The field list of a data set and the checked handles to its fields.
#include "platform/db/Fields.h"

#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>

namespace db {

TFields::TFields(TDataSet* owner) : owner_(owner) {}

TFields::~TFields() = default;

TField* TFields::operator[](int index) const
{
    if (index < 0 || index >= Count()) throw rtl::ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return list_[static_cast<std::size_t>(index)].get();
}

TField* TFields::FindField(std::string_view name) const
{
    // A linear search without regard to case; since Add keeps names unique, at most one field
    // matches.
    for (const auto& f : list_)
        if (rtl::SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField* TFields::FieldByName(std::string_view name) const
{
    TField* f = FindField(name);
    if (!f) DatabaseError("Field '" + std::string(name) + "' not found", owner_);
    return f;
}

int TFields::IndexOf(const TField* field) const
{
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].get() == field) return static_cast<int>(i);
    return -1;
}

// The inactive check and the duplicate check both come before the list takes the field, so a
// refused field is never listed or linked to the owner. dataSet_ then ties the field to this data
// set.
TField* TFields::Add(std::unique_ptr<TField> field)
{
    // The record layout of an open set has no place for another field.
    if (owner_) owner_->CheckInactive();
    if (FindField(field->FieldName())) DatabaseError("Duplicate field name '" + field->FieldName() + "'", owner_);
    field->dataSet_ = owner_;
    list_.push_back(std::move(field));
    // Observers hear of the change only after the list is already in its new shape.
    if (owner_) owner_->DataEvent(deLayoutChange);
    return list_.back().get();
}

void TFields::Remove(TField* field)
{
    // A field that is not in this list is ignored, with no inactive check and no notification.
    const int i = IndexOf(field);
    if (i < 0) return;
    if (owner_) owner_->CheckInactive();
    // Erasing the owning pointer destroys the field itself.
    list_.erase(list_.begin() + i);
    if (owner_) owner_->DataEvent(deLayoutChange);
}

void TFields::Clear()
{
    // Clearing an empty list sends no notification.
    if (list_.empty()) return;
    list_.clear();
    if (owner_) owner_->DataEvent(deLayoutChange);
}

void TFields::SetFieldIndex(TField* field, int index)
{
    const int from = IndexOf(field);
    if (from < 0) return;
    // A found field means Count() is at least 1, so the clamp range is never empty. With three
    // fields, index 7 moves the field to position 2 and -1 moves it to 0.
    index = std::clamp(index, 0, Count() - 1);
    // The field is taken out before it is inserted again, so index is its position in the final
    // order.
    auto item = std::move(list_[static_cast<std::size_t>(from)]);
    list_.erase(list_.begin() + from);
    list_.insert(list_.begin() + index, std::move(item));
    if (owner_) owner_->DataEvent(deLayoutChange);
}

TFieldRef::TFieldRef(TField* field) : field_(field)
{
    // A null field leaves the name empty and no liveness token; Valid is false and Get returns
    // null.
    if (!field) return;
    name_ = field->FieldName();
    alive_ = field->AliveToken();
}

bool TFieldRef::Valid() const
{
    // field_ is tested first, so an empty handle never dereferences its missing token.
    return field_ && *alive_;
}

TField* TFieldRef::Get() const
{
    // An empty handle gives null quietly; only a handle whose field is gone raises.
    if (field_ && !Valid())
        throw rtl::EDatabaseError("Il campo '" + name_ +
                                  "' non esiste più: la struttura della tabella è stata ricaricata o chiusa");
    return field_;
}

TField* TFieldRef::operator->() const
{
    TField* f = Get();
    if (!f) throw rtl::EDatabaseError("Nessun campo: il riferimento al campo è vuoto");
    return f;
}

std::vector<std::string> SplitFieldNames(std::string_view names)
{
    std::vector<std::string> out;
    // Using <= visits the piece after the last ";" as well. "Codice; Nome;" gives the pieces
    // "Codice", " Nome" and "", which yield "Codice" and "Nome". When no ";" remains, the npos
    // from find is clamped to the end of the text.
    for (std::size_t from = 0; from <= names.size();) {
        const std::size_t end = std::min(names.find(';', from), names.size());
        if (const std::string_view name = rtl::Trim(names.substr(from, end - from)); !name.empty())
            out.emplace_back(name);
        from = end + 1;
    }
    return out;
}

} // namespace db
