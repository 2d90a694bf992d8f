// The registered archive service and the main window's display callbacks.
#include "documents/ServizioArchivio.h"

#include "platform/rtl/Exceptions.h"

namespace documents {
namespace {

// The registered service, not owned. It stays null until ImpostaServizioArchivio, and
// ServizioArchivio raises while it is null.
IServizioArchivio* servizio_ = nullptr;
// While these callbacks are empty, MostraDocumento and MostraDocumentoVuoto do nothing and
// LeggiDocumentoInVista returns none.
MostraDocumentoFn mostra_;
std::function<void()> mostraVuoto_;
DocumentoInVistaFn mostrato_;

} // namespace

void ImpostaServizioArchivio(IServizioArchivio* servizio)
{
    servizio_ = servizio;
}

IServizioArchivio& ServizioArchivio()
{
    // Raises instead of handing out a reference through a null pointer.
    if (!servizio_)
        throw rtl::Exception("L'archivio dei documenti non è disponibile.");
    return *servizio_;
}

void ImpostaMostraDocumento(MostraDocumentoFn mostra, std::function<void()> mostraVuoto)
{
    mostra_ = std::move(mostra);
    mostraVuoto_ = std::move(mostraVuoto);
}

void MostraDocumento(int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data)
{
    if (mostra_)
        mostra_(numero, modificatore, nome, data);
}

void MostraDocumentoVuoto()
{
    if (mostraVuoto_)
        mostraVuoto_();
}

void ImpostaDocumentoInVista(DocumentoInVistaFn documento)
{
    mostrato_ = std::move(documento);
}

std::optional<DocumentoInVista> LeggiDocumentoInVista()
{
    if (!mostrato_)
        return std::nullopt;
    return mostrato_();
}

} // namespace documents
