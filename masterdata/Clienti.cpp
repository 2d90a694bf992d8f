// Customer names and destinations.
#include "masterdata/Clienti.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace masterdata {

std::string ControllaDenominazioneCliente(db::TDataSet& clienti, const std::string& denominazione, bool modifica)
{
    if (modifica && !clienti.IsEmpty() && clienti.FieldByName("Denominazione")->AsString() == denominazione)
        return {};
    if (!clienti.Locate("Denominazione", db::Variant(denominazione), {}))
        return {};
    return "Esiste già un record con campo 'Denominazione Cliente' valorizzato a '" + denominazione + "'";
}

std::string DestinazioneAutomatica(const std::string& denominazione, const std::string& indirizzo,
                                   const std::string& cap, const std::string& citta, const std::string& provincia)
{
    return denominazione + "\r\n" + indirizzo + ", " + cap + " " + citta + " (" + provincia + ")";
}

} // namespace masterdata
