// The kept bytes of a table file hold what a string would through every change
// a load and the saves after it make: growing past their room keeps the bytes
// held, bytes written over stay in place, a cut and an append give the new
// tail; a copy is a bytes of its own.
#include "memtable/formats/TnuvKeptBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

using memtable::TnuvKeptBytes;

TEST(KeptBytes, FollowEveryChangeAsAStringWould)
{
    TnuvKeptBytes kept;
    std::string model;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"read into room sized for them",
         [&] {
             kept.reserve(8);
             kept.resize_for_overwrite(5);
             std::string("Testa").copy(kept.data(), 5);
             model = "Testa";
         }},
        {"appended past the room", [&] { kept += "|riga uno|riga due|"; model += "|riga uno|riga due|"; }},
        {"written over", [&] { kept.overwrite(6, "RIGA"); model.replace(6, 4, "RIGA"); }},
        {"cut and appended", [&] { kept.truncate(15); kept += "nuova"; model.resize(15); model += "nuova"; }},
        {"assigned", [&] { kept = std::string_view("altro file"); model = "altro file"; }},
        {"cleared", [&] { kept.clear(); model.clear(); }},
        {"appended after clearing", [&] { kept.append("ab", 2); model = "ab"; }},
    };
    for (const auto& [name, step] : steps) {
        step();
        EXPECT_EQ(kept.view(), model) << name;
        EXPECT_EQ(kept.empty(), model.empty()) << name;
        EXPECT_GE(kept.capacity(), kept.size()) << name;
    }

    TnuvKeptBytes copy = kept;
    copy.overwrite(0, "X");
    EXPECT_EQ(kept.view(), "ab");
    EXPECT_EQ(copy.view(), "Xb");
    TnuvKeptBytes moved = std::move(copy);
    EXPECT_EQ(moved.view(), "Xb");
    EXPECT_TRUE(copy.empty());
    copy = moved;
    EXPECT_TRUE(copy == moved);
}

// A new room of a large page or more asked for on one begins on a large
// page: every whole large page of it can be one.
TEST(KeptBytes, ALargeRoomAskedForOnALargePageBeginsOnOne)
{
    for (const std::size_t n : {memtable::LargePage, memtable::LargePage * 3 + 12345}) {
        const memtable::keptroom::Room room = memtable::keptroom::New(n, true);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room.get()) % memtable::LargePage, 0u) << n;
    }
}
