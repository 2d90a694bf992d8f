// Loading libraries and exports at run time, with the system's error texts.
#include "platform/rtl/DynamicLibrary.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(DynamicLibrary, LoadsExportsAndReportsWhatIsMissing)
{
    DynamicLibrary lib;
    // With nothing loaded, a lookup gives nullptr and still leaves an error text.
    EXPECT_EQ(lib.Symbol("cos"), nullptr);
    EXPECT_FALSE(lib.ErrorText().empty());

    ASSERT_TRUE(lib.Load("libm.so.6")) << lib.ErrorText();
    // Proc returns the export cast to the requested function pointer type.
    auto cosine = lib.Proc<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

    EXPECT_EQ(lib.Symbol("_XlsInit"), nullptr);
    // For a missing export, the error text names the symbol.
    EXPECT_NE(lib.ErrorText().find("_XlsInit"), std::string::npos);

    // After a failed load, Loaded() is false even though libm was loaded before. The error text
    // holds the path and the system's own reason.
    EXPECT_FALSE(lib.Load("/nonexistent/libs/Postino.so"));
    EXPECT_FALSE(lib.Loaded());
    EXPECT_NE(lib.ErrorText().find("Postino.so"), std::string::npos);
    EXPECT_NE(lib.ErrorText().find("No such file"), std::string::npos);
}
