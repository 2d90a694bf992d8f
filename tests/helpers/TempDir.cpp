// Temporary test folders under $TMPDIR (which the test wrapper isolates).
#include "tests/helpers/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp fills the XXXXXX in place, which is why
    // pattern is then the created folder: TMPDIR=/x gives a path like "/x/pvtmp.<six
    // characters>/".
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pvtmp.XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern + "/";
}

TempDir::~TempDir()
{
    // Only error_code overloads are used here, so the destructor never throws. A failed step ends
    // the permission walk, and remove_all is still tried.
    std::error_code ec;
    // Tests may leave read-only folders behind: give the owner's rights back first.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    // The name may hold sub-folders, which are created first; create_directories throws if it
    // cannot make them. An existing file is overwritten, and the full path is returned.
    const fs::path p = fs::path(path_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    return p.string();
}

// Static, so it reads any path, not only one in this folder; it throws when the file cannot be
// opened.
std::string TempDir::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testsupport
