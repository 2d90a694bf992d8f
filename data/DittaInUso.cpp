// The texts of the refusals of a company's data.
#include "data/DittaInUso.h"

namespace data {

std::string TestoDittaInUso(const std::string& ditta)
{
    return "La ditta \"" + ditta + "\" è in uso da un altro programma: riprovare tra qualche istante.";
}

std::string TestoDatiComuniInUso()
{
    return "I dati comuni alle ditte sono in uso da un altro programma: riprovare tra qualche istante.";
}

std::string TestoDittaSostituita(const std::string& ditta)
{
    return "La ditta \"" + ditta + "\" è stata sostituita dal ripristino di un backup: riavviare il programma.";
}

} // namespace data
