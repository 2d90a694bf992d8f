// The restore's folder names, made and read back.
#include "platform/os/CartellaRipristino.h"

#include <charconv>

namespace os {

namespace {

const std::string SuffissoRipristino = ".ripristino-";

} // namespace

std::string NomeCartellaRipristino(const std::string& cartella, pid_t processo)
{
    return "." + cartella + SuffissoRipristino + std::to_string(processo);
}

std::optional<NomeRipristino> LeggiNomeCartellaRipristino(const std::string& nome)
{
    const std::size_t dove = nome.rfind(SuffissoRipristino);
    if (nome.empty() || nome.front() != '.' || dove == std::string::npos || dove < 2) return std::nullopt;
    const char* inizio = nome.data() + dove + SuffissoRipristino.size();
    const char* fine = nome.data() + nome.size();
    pid_t processo = 0;
    const auto [letto, errore] = std::from_chars(inizio, fine, processo);
    // Digits only: no sign, nothing after them, a number a process can have.
    if (inizio == fine || *inizio == '-' || letto != fine || errore != std::errc()) return std::nullopt;
    return NomeRipristino{nome.substr(1, dove - 1), processo};
}

} // namespace os
