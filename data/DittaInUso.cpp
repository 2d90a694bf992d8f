// The texts of the refusals of a company's data.
#include "data/DittaInUso.h"

namespace data {

std::string TestoDittaSostituita(const std::string& ditta)
{
    return "La ditta \"" + ditta + "\" è stata sostituita dal ripristino di un backup: riavviare il programma.";
}

} // namespace data
