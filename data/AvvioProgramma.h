// The first steps of a start of the program, before any data is touched: one
// running copy per executable name, a later start handing its document
// argument to the running copy, the sample company installed on request, and
// whether anything is stored yet.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace os {
class IstanzaUnica;
}

namespace data {

class TDC;

// The lock's name: "Ventoblu." + the executable's file name.
std::string NomeIstanza(const std::string& percorsoEseguibile);

// None when this start goes on. Otherwise another copy runs, and this start
// ends with the exit code given: the arguments of this start that hand a
// document over ("PENNAVERDE_OPEN_THIS_FATTURA:...", picked by the caller) are
// handed to it, and this start ends quietly with 0 once it took them all; when
// the running copy refuses one (it may be ending), "MsgInfo.FromMainForm"
// says so (on the standard error too, for the program that started this one)
// and the code is 1, as it is when the running copy does not take them all;
// then, as without any document to hand, the "MsgErr.InUse" box shows the
// lock's code (without a document the code is 0).
std::optional<int> VerificaIstanzaUnica(os::IstanzaUnica& istanza, const std::vector<std::string>& passaggi);

// True when an argument asks for the sample company ("AZIENDA_ESEMPIO:1").
bool RichiestaAziendaEsempio(const std::vector<std::string>& argomenti);

// True when no data is stored at all (the shared data folder is empty or
// missing): a first start, before any company was made, with nothing of the
// user's to upgrade or to back up.
bool NessunDatoMemorizzato();

} // namespace data
