// The program's file dialog over Qt's widget-based one.
#include "Support/ui/DialogoFile.h"

#include "Support/EditorImpostazioni.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeView>

namespace support {

namespace {

const QLocale& Italiano()
{
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// The file list's dates and sizes as an Italian user reads them, whatever the
// system's language.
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
                return Italiano().formattedDataSize(file->size(origine), 1, QLocale::DataSizeTraditionalFormat);
        }
        return QIdentityProxyModel::data(indice, ruolo);
    }
};

// The extensions the filters name ("pdf" for "*.pdf"), in lower case; masks
// such as "*" or "*.*" name none.
QStringList EstensioniFiltro(const QString& filtro)
{
    static const QRegularExpression maschera(QStringLiteral("\\*\\.([A-Za-z0-9]+)(?=[\\s);]|$)"));
    QStringList estensioni;
    const QString maschere = filtro.mid(filtro.lastIndexOf(QLatin1Char('(')));
    for (auto it = maschera.globalMatch(maschere); it.hasNext();) {
        const QString e = it.next().captured(1).toLower();
        if (!estensioni.contains(e)) estensioni << e;
    }
    return estensioni;
}

// The name after a change of filter: a filter's extension at its end becomes
// the new filter's, in lower case; any other name stays as it was typed.
QString NomeDopoCambioFiltro(const QString& nome, const QStringList& filtri, const QString& nuovo)
{
    const int punto = nome.lastIndexOf(QLatin1Char('.'));
    const QStringList nuove = EstensioniFiltro(nuovo);
    if (punto < 0 || nuove.isEmpty()) return nome;
    const QString estensione = nome.mid(punto + 1).toLower();
    for (const QString& filtro : filtri)
        if (EstensioniFiltro(filtro).contains(estensione)) return nome.left(punto + 1) + nuove.first();
    return nome;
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
// taking the rest.
void DimensionaColonne(QFileDialog& dialogo)
{
    auto* elenco = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!elenco) return;
    QHeaderView* intestazione = elenco->header();
    const QFontMetrics metrica = elenco->fontMetrics();
    const int margine = 3 * metrica.averageCharWidth();
    const int larghezze[] = {0, metrica.horizontalAdvance(QStringLiteral("999,9 KB")),
                             metrica.horizontalAdvance(QStringLiteral("File bkp")),
                             metrica.horizontalAdvance(QStringLiteral("00/00/0000 00:00"))};
    int occupata = 0;
    for (int c = ModelloItaliano::Dimensione; c <= ModelloItaliano::DataModifica && c < intestazione->count(); ++c) {
        const int larghezza = std::max(intestazione->sectionSizeHint(c), larghezze[c] + margine);
        intestazione->resizeSection(c, larghezza);
        occupata += larghezza;
    }
    intestazione->resizeSection(ModelloItaliano::Nome, std::max(intestazione->sectionSize(0), 36 * metrica.averageCharWidth()));
    occupata += intestazione->sectionSize(ModelloItaliano::Nome);
    // The folder list at the left and the frames take about a third more.
    dialogo.resize(std::max(dialogo.width(), occupata * 4 / 3 + 8 * margine), std::max(dialogo.height(), 440));
}

} // namespace

QString FiltroDialogo(const std::string& filtro)
{
    return QString::fromStdString(filtro.find('|') == std::string::npos ? filtro : FiltroQt(filtro));
}

std::unique_ptr<QFileDialog> CreaDialogoFile(QWidget* parent, const std::string& titolo,
                                             const std::string& percorso, const std::string& filtro, bool salva)
{
    auto dialogo = std::make_unique<QFileDialog>(parent, QString::fromStdString(titolo),
                                                 QString::fromStdString(percorso), FiltroDialogo(filtro));
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setProxyModel(new ModelloItaliano(dialogo.get()));
    dialogo->setAcceptMode(salva ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo->setFileMode(salva ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (salva) ConservaNomeAlCambioFiltro(*dialogo);
    DimensionaColonne(*dialogo);
    return dialogo;
}

} // namespace support
