// Saving a file the user cannot afford to lose: the bytes go to a temporary file
// in the target's folder, which is flushed to disk and then renamed over the
// target. On any failure the temporary file is removed, the old file stays as it
// was and the caller gets the error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rtl {

class TStream;

// Raises EFCreateError when the temporary file cannot be made, EWriteError when
// writing, flushing or renaming fails; a writer's own exception passes through
// after the temporary file is removed. An existing target keeps its permissions;
// a target stored under another case of its name is replaced, not duplicated.
void AtomicSave(const std::string& target, std::string_view bytes);
void AtomicSave(const std::string& target, const std::function<void(TStream&)>& writer);

} // namespace rtl
