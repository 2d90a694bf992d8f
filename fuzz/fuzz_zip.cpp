// The zip reader in memory: the directory, every entry's name check and its
// data through the decoders (entries beyond 16 MB are skipped for speed).
#include "platform/zip/EntryName.h"
#include "platform/zip/Explode.h"
#include "platform/zip/OutputWindow.h"
#include "platform/zip/Unreduce.h"
#include "platform/zip/Unshrink.h"
#include "platform/zip/ZipDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> archive(data, size);
    std::vector<zip::ZipEntry> entries;
    std::string error;
    if (!zip::ReadZipDirectory(archive, entries, error))
        return 0;
    for (const zip::ZipEntry& entry : entries) {
        (void)zip::SafeRelativePath(entry.name);
        if (entry.size > (16u << 20) || entry.overlapping)
            continue;
        const auto packed = archive.subspan(entry.dataOffset, entry.compressedSize);
        zip::detail::OutputWindow out(entry.size, nullptr);
        if (entry.method == 1)
            zip::Unshrink(packed, out);
        else if (entry.method >= 2 && entry.method <= 5)
            zip::Unreduce(packed, entry.method - 1u, out);
        else if (entry.method == 6)
            zip::Explode(packed, entry.flags, out);
        out.Finish();
    }
    return 0;
}
