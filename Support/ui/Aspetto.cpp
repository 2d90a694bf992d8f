// Colours, button pictures and run-time menus.
#include "Support/ui/Aspetto.h"

#include "Support/FileHelpers.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/Paths.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/NomeClasse.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMenu>

#include <filesystem>
#include <map>
#include <memory>

namespace support {

namespace {

// The pictures read, and the names found missing as a null picture, so that
// a button's missing "_Over" picture is looked for once.
std::unique_ptr<std::map<std::string, QPixmap>> cache;
// The pictures folder's names, listed once for the names not spelt as stored.
rtl::FolderNames nomiImmagini;
// Empty stands for the program's "pics" folder. When it is set, it always ends with a path
// delimiter.
std::string cartellaImmagini;

} // namespace

void ImpostaColoriPannello(QWidget* pannello, TColor colore, int quantita)
{
    // The face and both edges come from the same RGB value returned by ColoreInRGB.
    const TColor rgb = ColoreInRGB(colore);
    QPalette p = pannello->palette();
    p.setColor(QPalette::Window, ColoreQt(rgb));
    p.setColor(QPalette::Light, ColoreQt(SchiarisciColore(rgb, quantita)));
    p.setColor(QPalette::Dark, ColoreQt(ScurisciColore(rgb, quantita)));
    pannello->setPalette(p);
    // Without auto-fill, the widget does not paint the palette's Window colour, and the face keeps
    // its parent's colour.
    pannello->setAutoFillBackground(true);
}

void ImpostaColorePannello(QWidget* pannello, TColor colore)
{
    // The one-colour form lightens and darkens the edges by an amount of 120.
    ImpostaColoriPannello(pannello, colore, 120);
}

std::string CartellaImmagini()
{
    return cartellaImmagini.empty() ? CartellaApplicazione("pics") : cartellaImmagini;
}

void ImpostaCartellaImmagini(const std::string& cartella)
{
    // The cache is cleared because its pictures and listed names belong to the previous folder.
    cartellaImmagini = cartella.empty() ? std::string() : rtl::IncludeTrailingPathDelimiter(cartella);
    LiberaCacheImmagini();
}

const QPixmap* ImmagineDaCache(const std::string& nome, bool png)
{
    // The map is built on first use; LiberaCacheImmagini sets it back to null.
    if (!cache) cache = std::make_unique<std::map<std::string, QPixmap>>();
    // The prefix keeps both kinds in one map: name "Ok" is keyed "PNG.Ok" for Ok.png and "Ok" for
    // Ok.bmp.
    const std::string chiave = png ? "PNG." + nome : nome;
    auto trovata = cache->find(chiave);
    if (trovata == cache->end()) {
        const std::string file = nomiImmagini.Resolve(CartellaImmagini(), nome + (png ? ".png" : ".bmp"));
        std::error_code errore;
        QPixmap immagine;  // null, as a failed load leaves it
        if (std::filesystem::is_regular_file(file, errore))
            immagine.load(QString::fromStdString(file));
        // A missing file is stored as a null picture, so later requests for it find the entry and
        // skip the disk.
        trovata = cache->emplace(chiave, immagine).first;
    }
    // The pointer is into a map node, which later inserts do not move. It stays valid until
    // LiberaCacheImmagini or ImpostaCartellaImmagini resets the cache.
    return trovata->second.isNull() ? nullptr : &trovata->second;
}

void LiberaCacheImmagini()
{
    cache.reset();
    // The name listing is reset along with the pictures.
    nomiImmagini = rtl::FolderNames();
}

void ImpostaImmaginePulsante(QWidget* pulsante, const std::string& nome, int numeroGlifi)
{
    auto* bottone = qobject_cast<QAbstractButton*>(pulsante);
    if (!bottone) return;
    const QString classe = widgets::NomeClasse(pulsante);
    // Only a widget whose class name is exactly TPNGButton takes this branch; a subclass reporting
    // another name goes on to the glyph test.
    if (auto* png = qobject_cast<widgets::TPNGButton*>(pulsante); png && classe == QLatin1String("TPNGButton")) {
        using Stato = widgets::TPNGButton::Stato;
        const std::pair<const char*, Stato> immagini[] = {
            {"", Stato::Normale}, {"_Over", Stato::Sopra}, {"_Down", Stato::Premuto}};
        // A state's picture is set only when its file exists, so a missing _Over or _Down leaves
        // that state as it was.
        for (const auto& [suffisso, stato] : immagini)
            if (const QPixmap* p = ImmagineDaCache(nome + suffisso, true)) png->SetImmagine(stato, *p);
    } else if (widgets::NomeTra(classe, {"TBitBtn", "TSpeedButton", "TRxSpeedButton", "TFlatButton", "TFlatSpeedButton"})) {
        const QPixmap* glifo = ImmagineDaCache(nome, false);
        // NumGlyphs keeps the caller's count even when the picture decides another.
        bottone->setProperty("NumGlyphs", numeroGlifi);
        if (!glifo) {
            // A missing picture clears the previous icon instead of keeping it.
            bottone->setIcon(QIcon());
            return;
        }
        // The glyphs of the program's pictures are square, so the picture says how
        // many it holds: a caller's other count would show half a glyph, or two.
        const int glifi = glifo->height() > 0 && glifo->width() % glifo->height() == 0
                              ? std::max(1, glifo->width() / glifo->height())
                              : std::max(1, numeroGlifi);
        // For a 64x16 picture, 64 % 16 is 0, so there are 4 glyphs and the icon is the first
        // 16x16. For 40x16, 40 % 16 is 8, so with a caller count of 2 the icon is 20 wide.
        bottone->setIcon(QIcon(glifo->copy(0, 0, glifo->width() / glifi, glifo->height())));
        bottone->setIconSize(QSize(glifo->width() / glifi, glifo->height()));
    }
}

widgets::TMenuItem* CreaVoceMenu(QObject* proprietario, QMenu* genitore, const std::string& nome,
                                 const std::string& didascalia, std::function<void(widgets::TMenuItem*)> click,
                                 int tag, int posizione)
{
    auto* voce = new widgets::TMenuItem(proprietario);
    voce->setObjectName(QString::fromStdString(nome));
    voce->setText(QString::fromStdString(didascalia));
    voce->SetTag(tag);
    voce->OnClick = std::move(click);
    const QList<QAction*> voci = genitore->actions();
    // A negative or past-the-end position appends the item; otherwise it goes before the item now
    // at that index, so 0 puts it first.
    if (posizione < 0 || posizione >= voci.size()) genitore->addAction(voce);
    else genitore->insertAction(voci[posizione], voce);
    return voce;
}

void CopiaMenu(QObject* proprietario, QMenu* destinazione, const QMenu* sorgente, int scostamentoTag)
{
    const QList<QAction*> voci = sorgente->actions();
    for (int i = 0; i < voci.size(); ++i) {
        const QAction* s = voci[i];
        const auto* voce = qobject_cast<const widgets::TMenuItem*>(s);
        // An unnamed source item is named by its index, so copies stay distinct: destination
        // "mnuFile" with unnamed item 2 gives "mnuFile2".
        const QString parte = s->objectName().isEmpty() ? QString::number(i) : s->objectName();
        // Items that are not TMenuItem are copied with no handler and a tag of 0 plus the offset.
        widgets::TMenuItem* copia = CreaVoceMenu(
            proprietario, destinazione, (destinazione->objectName() + parte).toStdString(), s->text().toStdString(),
            voce ? voce->OnClick : nullptr, (voce ? voce->Tag() : 0) + scostamentoTag, -1);
        if (s->menu()) {
            // The submenu takes the copied item's name, so the names of its own copies extend it.
            auto* sottomenu = new QMenu(destinazione);
            sottomenu->setObjectName(copia->objectName());
            copia->setMenu(sottomenu);
            CopiaMenu(proprietario, sottomenu, s->menu(), scostamentoTag);
        }
    }
}

void EliminaVociMenu(QMenu* voce, int quante, bool tieniUltime)
{
    QList<QAction*> voci = voce->actions();
    // The removal count is never negative: 5 items with quante 2 removes 3, and 2 items with
    // quante 5 removes none.
    const qsizetype togliere = std::max<qsizetype>(0, voci.size() - quante);
    for (qsizetype i = 0; i < togliere; ++i) {
        // With tieniUltime, items go from the front and the last ones stay; otherwise they go from
        // the end. The snapshot list keeps the indices fixed while removing.
        QAction* a = tieniUltime ? voci[i] : voci[voci.size() - 1 - i];
        voce->removeAction(a);
        // removeAction only detaches the action, so it is deleted here.
        delete a;
    }
}

void SvuotaMenu(QMenu* voce)
{
    // A quante of 0 removes and deletes every item.
    EliminaVociMenu(voce, 0, false);
}

} // namespace support
