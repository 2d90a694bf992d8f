// The program's data module as the document computations reach it: an error a
// user can read, not a crash, when a computation runs before the module exists
// or after it is gone.
#pragma once

namespace data {
class TDC;
}

namespace documents {

// data::DC; throws rtl::Exception when there is none.
data::TDC& ModuloDati();

} // namespace documents
