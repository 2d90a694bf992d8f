// A program folder of the test's own in place of the folder of the test
// program, while the object lives: what the program keeps beside itself and a
// test puts there (help lines, page templates) stays in the test's temporary
// folder instead of the build tree.
#pragma once

#include "Support/CartellaProgramma.h"

#include <filesystem>
#include <string>

namespace testsupport {

class CartellaProgrammaDiProva {
public:
    explicit CartellaProgrammaDiProva(const std::string& cartella)
    {
        std::filesystem::create_directories(cartella);
        support::ImpostaCartellaProgramma(cartella);
    }
    ~CartellaProgrammaDiProva() { support::ImpostaCartellaProgramma(""); }
    CartellaProgrammaDiProva(const CartellaProgrammaDiProva&) = delete;
    CartellaProgrammaDiProva& operator=(const CartellaProgrammaDiProva&) = delete;
};

} // namespace testsupport
