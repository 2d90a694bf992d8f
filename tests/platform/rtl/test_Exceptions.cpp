// Exception classes carry the class library's class names and the place of the throw.
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Exceptions, CarryClassNameMessageAndThrowPlace)
{
    try {
        // The message holds non-ASCII UTF-8, which must come back byte for byte.
        throw EConvertError("'x' non è un valore numerico valido");
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EConvertError");
        EXPECT_EQ(e.Message(), "'x' non è un valore numerico valido");
        // The recorded file and line are those of the throw in this test, not of the library's
        // code.
        EXPECT_NE(std::string(e.ThrowFile()).find("test_Exceptions.cpp"), std::string::npos);
        EXPECT_GT(e.ThrowLine(), 0u);
    }
}

TEST(Exceptions, HierarchyFollowsTheClassLibrary)
{
    // Each check catches through a base class, so the derived classes sit in the hierarchy as in
    // the class library.
    EXPECT_THROW(throw EMemTableError("x"), EDatabaseError);
    EXPECT_THROW(throw EFOpenError("x"), EStreamError);
    EXPECT_THROW(throw EReadError("x"), Exception);
    const EDatabaseError db("Field 'X' not found");
    // Through a base reference, ClassName still gives the most derived class's name.
    EXPECT_STREQ(static_cast<const Exception&>(db).ClassName(), "EDatabaseError");
}
