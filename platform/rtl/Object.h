// The common base of objects kept in list object slots (value boxes, pictures,
// snapshots): an owner frees them through the virtual destructor, whatever
// their concrete class.
#pragma once

namespace rtl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

} // namespace rtl
