// The program's file and folder dialog over Qt's widget-based one.
#include "Support/ui/DialogoFile.h"

#include "Support/EditorImpostazioni.h"
#include "Support/EstensioneNome.h"
#include "Support/PercorsoScritto.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SpecialFolders.h"
#include "platform/rtl/SystemErrorText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace support {

namespace {

const QLocale& Italiano()
{
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// The file list as an Italian user reads it, whatever the system's language:
// column titles, kinds of file, dates and sizes.
class ModelloItaliano : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    enum Colonna { Nome, Dimensione, Tipo, DataModifica };

    QVariant data(const QModelIndex& indice, int ruolo) const override
    {
        const auto* file = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (ruolo == Qt::DisplayRole && file) {
            const QModelIndex origine = mapToSource(indice);
            if (indice.column() == DataModifica)
                return Italiano().toString(file->lastModified(origine), QStringLiteral("dd/MM/yyyy HH:mm"));
            if (indice.column() == Dimensione && !file->isDir(origine))
                return TestoDimensione(file->size(origine));
            if (indice.column() == Tipo) return TipoFile(file->fileInfo(origine).fileName(), file->isDir(origine));
        }
        return QIdentityProxyModel::data(indice, ruolo);
    }

    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override
    {
        static const QString titoli[] = {QStringLiteral("Nome"), QStringLiteral("Dimensione"),
                                         QStringLiteral("Tipo"), QStringLiteral("Data di modifica")};
        if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= Nome && sezione <= DataModifica)
            return titoli[sezione];
        return QIdentityProxyModel::headerData(sezione, orientamento, ruolo);
    }
};

// The folder each kind of dialog (by its title) was left in, for this run.
std::map<std::string, std::string>& CartellePerTipo()
{
    static std::map<std::string, std::string> cartelle;
    return cartelle;
}

// Where a dialog of that kind opens: the folder its kind was last left in,
// else the folder the path names, else the user's documents folder (the home
// folder when there is none); a file dialog proposes the path's file name
// there.
QString PercorsoIniziale(const std::string& titolo, const std::string& percorso, ModoDialogoFile modo)
{
    const bool assoluto = !percorso.empty() && percorso.front() == '/';
    const std::string nome =
        modo == ModoDialogoFile::Cartella && assoluto ? std::string() : assoluto ? rtl::ExtractFileName(percorso) : percorso;
    const auto ultima = CartellePerTipo().find(titolo);
    std::string cartella = ultima != CartellePerTipo().end() ? ultima->second : std::string();
    if (cartella.empty() || !rtl::DirectoryExists(cartella)) {
        if (assoluto) return QString::fromStdString(percorso);
        cartella = rtl::SpecialFolderPath(rtl::SpecialFolder::Documents);
        if (!rtl::DirectoryExists(cartella)) cartella = rtl::HomeFolder();
    }
    return QString::fromStdString(rtl::IncludeTrailingPathDelimiter(cartella) + nome);
}

// Why the folder of the path cannot take the choice: it does not exist, or,
// saving, this user cannot make a file in it; "" when it can. The platform's
// own dialog refuses these at once, so the user corrects the path while it
// is in front of him, instead of meeting a failed write later.
QString CartellaRifiutata(const QString& percorso, bool salva)
{
    const QString cartella = QFileInfo(percorso).absolutePath();
    if (!QFileInfo(cartella).isDir())
        return QStringLiteral("La cartella \"%1\" non esiste.\nControllare il percorso e riprovare.").arg(cartella);
    if (!salva || ::faccessat(AT_FDCWD, QFile::encodeName(cartella).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    const int errore = errno;
    return QStringLiteral("Impossibile salvare nella cartella \"%1\": %2.\nScegliere un'altra cartella.")
        .arg(cartella, QString::fromStdString(rtl::FileErrorText(cartella.toStdString(), errore)));
}

// The program's file dialog with its default extension. A typed name is read
// as Qt's dialog reads it ("~", "~utente", relative and absolute paths) before
// anything is decided on it. A folder selected in the list (the button then
// reads "Apri") or typed is entered, whatever the name field holds. Saving,
// Qt's dialog asks before replacing the file named in the name field; a name
// that does not end with the default extension or one of the filters' gets the
// default one there first, so the question is about the file really written.
// Opening, a name that names no file takes the default extension when that
// names one, and the button opens it as Enter does.
class DialogoFileProgramma : public QFileDialog {
public:
    DialogoFileProgramma(QWidget* parent, const QString& titolo, const QString& percorso, const QString& filtro,
                 std::string estensione)
        : QFileDialog(parent, titolo, percorso, filtro), estensione_(std::move(estensione))
    {
    }

    void accept() override
    {
        auto* nome = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* elenco = findChild<QAbstractItemView*>(QStringLiteral("listView"));
        const QString scritto = nome ? nome->text() : QString();
        if (fileMode() == Directory || !elenco || scritto.isEmpty()) return QFileDialog::accept();
        const QString percorso = Letto(scritto);
        // Qt's dialog answers the list's selection before the typed name, and
        // enters a folder it answers: a folder clicked in the list. A typed
        // path has the list select the folders along it: the path alone
        // decides, and only the path itself, when a folder, is entered.
        const bool digitato = scritto.contains(QLatin1Char('/')) || scritto.startsWith(QLatin1Char('~'));
        if (!digitato) {
            const QStringList scelti = selectedFiles();
            if (!scelti.isEmpty() && QFileInfo(scelti.constFirst()).isDir()) return QFileDialog::accept();
        }
        // From here the name answers, as read here.
        elenco->clearSelection();
        if (QFileInfo(percorso).isDir()) {
            setDirectory(percorso);
            nome->clear();
            return;
        }
        if (const QString rifiuto = CartellaRifiutata(percorso, acceptMode() == AcceptSave); !rifiuto.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), rifiuto);
            nome->setFocus();
            return;
        }
        if (!estensione_.empty() && !scritto.trimmed().isEmpty() && !percorso.endsWith(QLatin1Char('/'))) {
            const QString scelto = NomeScelto(percorso);
            if (scelto != percorso) nome->setText(scritto + scelto.mid(percorso.size()));
        }
        QFileDialog::accept();
    }

    // Opening, the button greyed by Qt's dialog for a typed name that names no
    // file opens the file the name names with the default extension, as Enter
    // does. Qt's dialog sets the button at each change of the name or of the
    // folder: this follows each of them.
    void SeguiPulsanteApri()
    {
        if (acceptMode() != AcceptOpen || estensione_.empty()) return;
        auto* pulsanti = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        auto* nome = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!pulsanti || !nome || !pulsanti->button(QDialogButtonBox::Open)) return;
        pulsante_ = pulsanti->button(QDialogButtonBox::Open);
        pulsante_->installEventFilter(this);
        connect(nome, &QLineEdit::textChanged, this, &DialogoFileProgramma::AggiornaPulsanteApri);
        connect(this, &QFileDialog::directoryEntered, this, &DialogoFileProgramma::AggiornaPulsanteApri);
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (oggetto == pulsante_ && evento->type() == QEvent::EnabledChange) AggiornaPulsanteApri();
        return QFileDialog::eventFilter(oggetto, evento);
    }

private:
    // The path the typed name names, from the folder shown.
    QString Letto(const QString& scritto) const
    {
        return QString::fromStdString(
            PercorsoScritto(directory().absolutePath().toStdString(), scritto.toStdString()));
    }

    // The file the accepted name names, the default extension added as the
    // mode wants it.
    QString NomeScelto(const QString& percorso) const
    {
        const std::string filtri = nameFilters().join(QStringLiteral(";;")).toStdString();
        return QString::fromStdString(acceptMode() == AcceptSave
                                          ? NomeConEstensione(percorso.toStdString(), estensione_, filtri)
                                          : FileDaAprire(percorso.toStdString(), estensione_, filtri));
    }

    void AggiornaPulsanteApri()
    {
        if (!pulsante_ || pulsante_->isEnabled()) return;
        auto* nome = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString scritto = nome ? nome->text() : QString();
        if (scritto.trimmed().isEmpty()) return;
        const QString percorso = Letto(scritto);
        if (!percorso.endsWith(QLatin1Char('/')) && NomeScelto(percorso) != percorso) pulsante_->setEnabled(true);
    }

    std::string estensione_;
    QPointer<QPushButton> pulsante_;
};

// Qt's "description (masks)" entries as the class library's pairs.
std::string FiltroInCoppie(const std::string& filtro)
{
    std::string coppie;
    for (const QString& voce : QString::fromStdString(filtro).split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const int aperta = voce.lastIndexOf(QLatin1Char('('));
        const QString maschere = voce.endsWith(QLatin1Char(')')) && aperta >= 0
                                     ? voce.mid(aperta + 1, voce.size() - aperta - 2)
                                     : QStringLiteral("*");
        coppie += (coppie.empty() ? "" : "|") + voce.toStdString() + "|" + maschere.toStdString();
    }
    return coppie;
}

// The name after a change of filter: a filter's extension at its end becomes
// the new filter's, in lower case; any other name stays as it was typed.
QString NomeDopoCambioFiltro(const QString& nome, const QStringList& filtri, const QString& nuovo)
{
    const std::vector<std::string> nuove = EstensioniFiltro(nuovo.toStdString());
    const std::vector<std::string> note = EstensioniFiltro(filtri.join(QStringLiteral(";;")).toStdString());
    const std::string testo = nome.toStdString();
    if (nuove.empty() || EstensioneNome(testo, note).empty()) return nome;
    return QString::fromStdString(NomeSenzaEstensione(testo, note) + nuove.front());
}

// Qt's dialog rewrites the name when the filter changes, before it tells of
// the change: the name is taken as it was just before and rewritten here.
void ConservaNomeAlCambioFiltro(QFileDialog& dialogo)
{
    auto* tipi = dialogo.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!tipi || !nome) return;
    auto prima = std::make_shared<QString>();
    QObject::connect(tipi, &QComboBox::currentIndexChanged, nome, [nome, prima] { *prima = nome->text(); });
    QObject::connect(&dialogo, &QFileDialog::filterSelected, nome, [&dialogo, nome, prima](const QString& filtro) {
        nome->setText(NomeDopoCambioFiltro(*prima, dialogo.nameFilters(), filtro));
    });
}

// Columns wide enough for their titles and for a date and a size, the name
// taking the rest of the list's width, however wide the window is made.
void DimensionaColonne(QFileDialog& dialogo)
{
    auto* elenco = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!elenco) return;
    QHeaderView* intestazione = elenco->header();
    const QFontMetrics metrica = elenco->fontMetrics();
    const int margine = 3 * metrica.averageCharWidth();
    const int larghezze[] = {0, metrica.horizontalAdvance(TestoDimensione(1023 * 1024)),
                             std::max(metrica.horizontalAdvance(QStringLiteral("Cartella")),
                                      metrica.horizontalAdvance(QStringLiteral("File XLSX"))),
                             metrica.horizontalAdvance(QStringLiteral("00/00/0000 00:00"))};
    int occupata = 0;
    for (int c = ModelloItaliano::Dimensione; c <= ModelloItaliano::DataModifica && c < intestazione->count(); ++c) {
        const int larghezza = std::max(intestazione->sectionSizeHint(c), larghezze[c] + margine);
        intestazione->resizeSection(c, larghezza);
        occupata += larghezza;
    }
    intestazione->resizeSection(ModelloItaliano::Nome, std::max(intestazione->sectionSize(0), 36 * metrica.averageCharWidth()));
    occupata += intestazione->sectionSize(ModelloItaliano::Nome);
    intestazione->setStretchLastSection(false);
    intestazione->setSectionResizeMode(ModelloItaliano::Nome, QHeaderView::Stretch);
    // The folder list at the left and the frames take about a third more.
    dialogo.resize(std::max(dialogo.width(), occupata * 4 / 3 + 8 * margine), std::max(dialogo.height(), 440));
}

} // namespace

QString TipoFile(const QString& nome, bool cartella)
{
    if (cartella) return QStringLiteral("Cartella");
    const int punto = nome.lastIndexOf(QLatin1Char('.'));
    return punto <= 0 || punto == nome.size() - 1 ? QStringLiteral("File")
                                                  : QStringLiteral("File ") + nome.mid(punto + 1).toUpper();
}

QString TestoDimensione(qint64 byte)
{
    return Italiano().formattedDataSize(byte, 1, QLocale::DataSizeTraditionalFormat);
}

QString FiltroDialogo(const std::string& filtro)
{
    return QString::fromStdString(FiltroQt(filtro.find('|') == std::string::npos ? FiltroInCoppie(filtro) : filtro));
}

std::unique_ptr<QFileDialog> CreaDialogoFile(QWidget* parent, const std::string& titolo,
                                             const std::string& percorso, const std::string& filtro,
                                             ModoDialogoFile modo, int filtroIniziale,
                                             const std::string& estensione)
{
    auto dialogo = std::make_unique<DialogoFileProgramma>(parent, QString::fromStdString(titolo),
                                                  PercorsoIniziale(titolo, percorso, modo), FiltroDialogo(filtro),
                                                  modo == ModoDialogoFile::Cartella ? std::string() : estensione);
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setProxyModel(new ModelloItaliano(dialogo.get()));
    const bool salva = modo == ModoDialogoFile::Salva;
    dialogo->setAcceptMode(salva ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo->setFileMode(modo == ModoDialogoFile::Cartella ? QFileDialog::Directory
                         : salva                           ? QFileDialog::AnyFile
                                                           : QFileDialog::ExistingFile);
    if (modo == ModoDialogoFile::Cartella) dialogo->setOption(QFileDialog::ShowDirsOnly);
    if (filtroIniziale > 1 && filtroIniziale <= dialogo->nameFilters().size())
        dialogo->selectNameFilter(dialogo->nameFilters().at(filtroIniziale - 1));
    if (salva) ConservaNomeAlCambioFiltro(*dialogo);
    dialogo->SeguiPulsanteApri();
    DimensionaColonne(*dialogo);
    QFileDialog* d = dialogo.get();
    QObject::connect(d, &QDialog::accepted, d, [d, titolo, modo] {
        if (d->selectedFiles().isEmpty()) return;
        const QFileInfo scelto(d->selectedFiles().constFirst());
        CartellePerTipo()[titolo] =
            (modo == ModoDialogoFile::Cartella ? scelto.absoluteFilePath() : scelto.absolutePath()).toStdString();
    });
    return dialogo;
}

} // namespace support
