// The 2-D plot's series list: head insertion, replacement by identifier and
// the reversing copy.
#include "components/grafici/TPlotList.h"

#include <algorithm>

namespace components {

TPlotList::TPlotList(const TPlotList& other)
{
    FSerie.reserve(other.FSerie.size());
    for (const TPlotListMember& serie : other.FSerie)
        FSerie.insert(FSerie.begin(), serie);
}

TPlotList& TPlotList::operator=(const TPlotList& other)
{
    if (this != &other)
        *this = TPlotList(other);
    return *this;
}

bool TPlotList::Add(const TPlotListMember& serie)
{
    if (TPlotListMember* presente = Find(serie.Identifier)) {
        presente->X = serie.X;
        presente->Y = serie.Y;
        presente->Count = serie.Count;
        return true;
    }
    // Only an absent identifier reaches this line, so Add keeps identifiers unique. That is why
    // Remove and Find can stop at the first match.
    FSerie.insert(FSerie.begin(), serie);
    return false;
}

bool TPlotList::Remove(int identifier)
{
    const auto it = std::find_if(FSerie.begin(), FSerie.end(),
                                 [identifier](const TPlotListMember& s) { return s.Identifier == identifier; });
    if (it == FSerie.end())
        return false;
    FSerie.erase(it);
    return true;
}

TPlotListMember* TPlotList::Find(int identifier)
{
    for (TPlotListMember& serie : FSerie) {
        if (serie.Identifier == identifier)
            return &serie;
    }
    return nullptr;
}

const TPlotListMember* TPlotList::Find(int identifier) const
{
    // This overload reuses the mutable search. The pointer it returns is const, so nothing can be
    // changed through it.
    return const_cast<TPlotList*>(this)->Find(identifier);
}

} // namespace components
