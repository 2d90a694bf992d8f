// The documents handed over, waiting for the program to be free (see PassaggiInAttesa.h).
#include "documents/ui/PassaggiInAttesa.h"

#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "archive/PassaggioDocumento.h"
#include "documents/CodaPassaggi.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace documents {
namespace {

// The answer of MessaggioDomandaTitolo that leads to storing the interrupted document again.
constexpr int Si = 6;

} // namespace

PassaggiInAttesa::PassaggiInAttesa(std::function<void(const std::string&)> importa, QObject* parent)
    : QObject(parent), importa_(std::move(importa))
{
    // While it is started, the timer calls Prendi every 200 ms; Prendi itself starts and stops it.
    controllo_.setInterval(200);
    connect(&controllo_, &QTimer::timeout, this, &PassaggiInAttesa::Prendi);
}

PassaggiInAttesa::~PassaggiInAttesa() = default;

CodaPassaggi& PassaggiInAttesa::Coda()
{
    // The disk queue is made on first use, in the user's "Passaggi" subfolder.
    if (!coda_) coda_ = std::make_unique<CodaPassaggi>(support::SottocartellaUtente("Passaggi"));
    return *coda_;
}

void PassaggiInAttesa::Attiva()
{
    // Later loops are compared with this level; until Attiva runs, livello_ stays -1 and
    // ProgrammaLibero refuses everything.
    livello_ = QThread::currentThread()->loopLevel();
    // Left by a program stopped while it stored them: it may have.
    for (const std::string& nome : Coda().Interrotti()) {
        const Passaggio passaggio = Coda().Leggi(nome);
        if (support::MessaggioDomandaTitolo(
                "Il programma si è interrotto mentre archiviava questo documento passato da un altro programma: "
                "potrebbe essere già in archivio.\n" +
                    passaggio.testo + "\nArchiviarlo ora?",
                "Documento passato da un altro programma") == Si)
            Archivia(passaggio);
        else
            Coda().Togli(nome);
    }
    // Left waiting by an earlier run: they came before the ones of this start.
    std::deque<InAttesa> prima;
    // Names that Aggiungi already put in attesa_ before Attiva are skipped so that none is taken
    // up twice; the rest keep the order the queue gives.
    for (const std::string& nome : Coda().InAttesa())
        if (std::none_of(attesa_.begin(), attesa_.end(), [&](const InAttesa& a) { return a.nome == nome; }))
            prima.push_back({nome, Coda().Leggi(nome).testo});
    attesa_.insert(attesa_.begin(), prima.begin(), prima.end());
    Prendi();
}

void PassaggiInAttesa::Aggiungi(const std::string& testo)
{
    const archive::FileDocumentoEsterno file = archive::DividiTestoDocumento(testo);
    // Accoda writes to disk before anything enters attesa_, so a failed write raises and leaves
    // the memory list unchanged.
    attesa_.push_back({Coda().Accoda(testo, {file.righe, file.testata}), testo});
    // From the event loop, whatever called.
    QMetaObject::invokeMethod(this, &PassaggiInAttesa::Prendi, Qt::QueuedConnection);
}

bool PassaggiInAttesa::PrendiUno()
{
    while (!attesa_.empty()) {
        // The entry leaves memory before it is taken up, so a failure below drops it from this run
        // while its file stays in the queue for the next start.
        const InAttesa a = attesa_.front();
        attesa_.pop_front();
        try {
            // None when another program of this user took it meanwhile.
            if (const std::optional<Passaggio> passaggio = Coda().Prendi(a.nome)) {
                // Archivia runs inside the try: when the import raises, Togli is skipped and the
                // error is shown.
                Archivia(*passaggio);
                return true;
            }
        } catch (const std::exception& e) {
            support::MessaggioErroreTitolo("Il documento passato da un altro programma non è stato archiviato:\n" +
                                               a.testo + "\n" + e.what() +
                                               "\nIl programma lo proporrà di nuovo al prossimo avvio.",
                                           "Impossibile importare");
            // True even after a failure, so the callers' loops go on to the next document.
            return true;
        }
    }
    return false;
}

void PassaggiInAttesa::Archivia(const Passaggio& passaggio)
{
    // The files as they were handed, whatever became of them since.
    const std::string copie = support::SottocartellaTemp("Passaggi/" + passaggio.nome);
    std::vector<std::string> percorsi;
    for (const FilePassato& f : passaggio.file) {
        percorsi.push_back(f.percorso);
        // A file not present keeps its original path; a present one is replaced by a copy in the
        // temporary folder.
        if (!f.presente) continue;
        percorsi.back() = copie + rtl::ExtractFileName(f.percorso);
        rtl::AtomicSave(percorsi.back(), f.byte);
    }
    // Exactly two paths are passed, padded with empty ones; a single present file "a.txt" gives
    // "<copie>a.txt%$%".
    percorsi.resize(2);
    importa_(percorsi[0] + "%$%" + percorsi[1]);
    std::error_code errore;
    // A copy folder that cannot be removed is ignored, and the queue entry still goes.
    std::filesystem::remove_all(copie, errore);
    Coda().Togli(passaggio.nome);
}

void PassaggiInAttesa::PrendiPrimaDellaFine()
{
    // The timer stops so that Prendi cannot run in between; ProgrammaLibero is not checked here.
    controllo_.stop();
    while (PrendiUno()) {
    }
}

std::deque<std::string> PassaggiInAttesa::Abbandona()
{
    controllo_.stop();
    std::deque<std::string> testi;
    // std::exchange empties attesa_ before the loop, so every entry also leaves the disk queue.
    for (const InAttesa& a : std::exchange(attesa_, {})) {
        testi.push_back(a.testo);
        Coda().Togli(a.nome);
    }
    return testi;
}

bool PassaggiInAttesa::ProgrammaLibero() const
{
    // Free only after Attiva, with the current loop no deeper than the main window's and no modal
    // window or popup active.
    return livello_ >= 0 && QThread::currentThread()->loopLevel() <= livello_ && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

void PassaggiInAttesa::Prendi()
{
    // An import's own questions run event loops: the next waits for it.
    if (inCorso_) return;
    {
        inCorso_ = true;
        // The deleter runs when this block ends, even on an exception, and clears inCorso_.
        const std::shared_ptr<void> fine(nullptr, [this](void*) { inCorso_ = false; });
        while (ProgrammaLibero() && PrendiUno()) {
        }
    }
    // The timer keeps running while anything waits, since the end of a closed window's loop gives
    // no signal of its own.
    if (attesa_.empty()) controllo_.stop();
    else if (!controllo_.isActive()) controllo_.start();
}

} // namespace documents
