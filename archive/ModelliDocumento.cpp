// Saving the document being composed as a template: both files in one journal.
#include "archive/ModelliDocumento.h"

#include "archive/TransazioneFile.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "data/DataModule.h"
#include "documents/DocumentoFile.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

namespace archive {

std::string CartellaModelli()
{
    return support::CreaCartella(support::SottocartellaCondivisa("Templates"));
}

bool SalvaModello(const std::string& nome, const rtl::TStringList& descrizione)
{
    const std::string pulito(rtl::Trim(nome));
    // The raw name is searched for forbidden characters and the trimmed one checked as a file
    // name; a blank name fails here, before any write.
    if (support::PosizioneCarattereNonValido(nome) > 0 || !rtl::FileNameError(pulito).empty())
        return false;
    const std::string base = rtl::SafeFilePath(CartellaModelli(), pulito);
    std::string testo;
    // Every line ends in CR LF, the last included; an empty description writes an empty .nts.
    for (int i = 0; i < descrizione.Count(); ++i)
        testo += descrizione[i] + "\r\n";

    data::TDC& dc = *data::DC;
    TransazioneFile transazione;
    // Each file joins the journal before its write and Conferma follows both, so a throw on either
    // write leaves the pair as it was.
    transazione.Proteggi(base + ".pnt");
    documents::ScriviDocumentoFile(base + ".pnt", dc.TabellaArticoliInFattura, dc.TabellaClienteInFattura,
                                   dc.SaveFormat);
    transazione.Proteggi(base + ".nts");
    rtl::AtomicSave(base + ".nts", testo);
    transazione.Conferma();
    return true;
}

} // namespace archive
