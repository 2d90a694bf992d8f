// Applying and dumping the component lines of language files.
#include "Support/ui/Traduzione.h"

#include "Support/Lingua.h"
#include "Support/Supportstring.h"
#include "platform/rtl/Paths.h"
#include "platform/widgets/NomeClasse.h"
#include "Support/FileHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>


namespace support {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The classes whose texts are a caption and a hint, by exact name.
const std::initializer_list<const char*> ClassiDidascalia = {
    "TBitBtn", "TSpeedButton", "TPNGButton", "TRxSpeedButton", "TFlatButton", "TFlatSpeedButton",
    "TGroupBox", "TFlatGroupBox", "TPanel", "TFlatPanel", "TFlatTitlebar", "TCheckBox", "TFlatCheckBox",
    "TMenuItem", "TSpeedItem"};

// Buttons give their text, group boxes their title and actions their text; any other object gives
// its "Caption" dynamic property, which is empty when unset.
QString Didascalia(const QObject* o)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o)) return g->title();
    if (auto* a = qobject_cast<const QAction*>(o)) return a->text();
    return o->property("Caption").toString();
}

// Types are tested in the same order as Didascalia, so the text read for an object is the one
// written back; an object of no listed type gets the "Caption" property.
void ImpostaDidascalia(QObject* o, const QString& testo)
{
    if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(testo);
    else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(testo);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setText(testo);
    else o->setProperty("Caption", testo);
}

// Only widgets and actions have a hint. For any other object it is empty, and an empty value
// writes no line.
QString Suggerimento(const QObject* o)
{
    if (auto* w = qobject_cast<const QWidget*>(o)) return w->toolTip();
    if (auto* a = qobject_cast<const QAction*>(o)) return a->toolTip();
    return {};
}

void ImpostaSuggerimento(QObject* o, const QString& testo)
{
    if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(testo);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setToolTip(testo);
}

QStringList InLista(const rtl::TStringList& l)
{
    QStringList q;
    for (int i = 0; i < l.Count(); ++i) q << Q(l[i]);
    return q;
}

rtl::TStringList DaLista(const QStringList& q)
{
    rtl::TStringList l;
    for (const QString& s : q) l.Add(S(s));
    return l;
}

QStringList VociCombo(const QComboBox* c)
{
    QStringList voci;
    for (int i = 0; i < c->count(); ++i) voci << c->itemText(i);
    return voci;
}

// The lines of a window: each line's CR LF or LF is one break.
std::string ConCRLF(const QString& s)
{
    QString t = s;
    // CR LF first becomes LF so that it is not doubled: "a\r\nb\nc" turns into "a\r\nb\r\nc".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return S(t);
}

// Looks values up by the key Root.Component.Property in lines it only references, so those lines
// must outlive it.
class Traduttore {
public:
    Traduttore(const QObject* radice, const rtl::TStringList& righe)
        : radice_(S(radice->objectName())), righe_(righe) {}

    // The value of a property of a component; false when missing or empty.
    bool Valore(const QObject* c, const std::string& proprieta, QString& valore) const
    {
        std::string v;
        // For example, root "FormMain", component "BtnOk" and property "Caption" look up
        // "FormMain.BtnOk.Caption". An empty value counts as missing, so a blank line keeps the
        // current text.
        if (!CercaValoreChiave(righe_, radice_ + "." + S(c->objectName()) + "." + proprieta, v) || v.empty())
            return false;
        valore = Q(v);
        return true;
    }

    void Didascalia(QObject* c) const
    {
        QString v;
        if (Valore(c, "Caption", v)) ImpostaDidascalia(c, v);
    }
    void Suggerimento(QObject* c) const
    {
        QString v;
        if (Valore(c, "Hint", v)) ImpostaSuggerimento(c, v);
    }

    // The class name picks one branch, and the first match wins. TEdit and TListView are matched
    // by derivation, the rest by exact name.
    void Componente(QObject* c) const
    {
        const QString classe = widgets::NomeClasse(c);
        QString v;
        if (classe == QLatin1String("TLabel")) {
            Suggerimento(c);
            if (Valore(c, "Caption", v)) {
                // The section signs of the stored value become line breaks again, then CR LF is
                // reduced to LF for the label.
                QString testo = Q(RipristinaACapo(S(v), SegnoSezione));
                // The cast relies on a class named TLabel being a QLabel.
                static_cast<QLabel*>(c)->setText(testo.replace(QLatin1String("\r\n"), QLatin1String("\n")));
            }
        } else if (widgets::NomeTra(classe, ClassiDidascalia)) {
            Didascalia(c);
            Suggerimento(c);
        } else if (widgets::NomeTra(classe, {"TSecretPanel", "THintBox"})) {
            Suggerimento(c);
            if (Valore(c, "Lines", v))
                c->setProperty("Lines", InLista(DividiTestoTrim(S(v), SegnoSezione, true)));
        } else if (widgets::NomeTra(classe, {"TComboBox", "TFlatComboBox"})) {
            Suggerimento(c);
            if (auto* combo = qobject_cast<QComboBox*>(c); combo && Valore(c, "Items", v)) {
                // The typed text survives the new item list: the items are replaced, no item is
                // selected, and then the old text is put back in the edit field.
                const QString testo = combo->currentText();
                combo->clear();
                combo->addItems(InLista(DividiTestoTrim(S(v), SegnoSezione, false)));
                combo->setCurrentIndex(-1);
                combo->setEditText(testo);
            }
        } else if (widgets::DerivaDa(c, QStringLiteral("TEdit"))) {
            // For an edit, the "Caption" key holds its text.
            if (Valore(c, "Caption", v)) static_cast<QLineEdit*>(c)->setText(v);
            Suggerimento(c);
        } else if (auto* lista = qobject_cast<QTreeWidget*>(c);
                   lista && widgets::DerivaDa(c, QStringLiteral("TListView"))) {
            // Column headers use the keys Col_0.Caption, Col_1.Caption and so on, one per column.
            for (int n = 0; n < lista->columnCount(); ++n)
                if (Valore(c, "Col_" + std::to_string(n) + ".Caption", v)) lista->headerItem()->setText(n, v);
        }
    }

private:
    std::string radice_;
    const rtl::TStringList& righe_;
};

// Writes lines in the key format Traduttore reads, appending them to lines it only references.
class Estrattore {
public:
    Estrattore(const QObject* radice, rtl::TStringList& righe) : radice_(S(radice->objectName())), righe_(righe) {}

    void Riga(const QObject* c, const std::string& proprieta, const std::string& valore, bool ancheVuota = false)
    {
        // Empty values write nothing unless ancheVuota is set. Combo items and column captions
        // always write, so every slot appears in the dump.
        if (valore.empty() && !ancheVuota) return;
        righe_.Add(radice_ + "." + S(c->objectName()) + "." + proprieta + "=" + valore);
    }

    void Componente(const QObject* c)
    {
        const QString classe = widgets::NomeClasse(c);
        if (widgets::NomeTra(classe, ClassiDidascalia)) {
            Riga(c, "Caption", S(Didascalia(c)));
            Riga(c, "Hint", S(Suggerimento(c)));
        } else if (classe == QLatin1String("TLabel")) {
            // Label text is brought to CR LF breaks and then joined with section signs, so a
            // multi-line caption fits on one line.
            Riga(c, "Caption", SostituisciACapo(ConCRLF(static_cast<const QLabel*>(c)->text()), SegnoSezione));
            Riga(c, "Hint", S(Suggerimento(c)));
        } else if (widgets::NomeTra(classe, {"THintBox", "TSecretPanel"})) {
            const QStringList righe = c->property("Lines").toStringList();
            // An empty list writes no Lines line.
            if (!righe.isEmpty()) Riga(c, "Lines", UnisciLista(DaLista(righe), SegnoSezione));
            Riga(c, "Hint", S(Suggerimento(c)));
        } else if (widgets::NomeTra(classe, {"TComboBox", "TFlatComboBox"})) {
            const auto* combo = static_cast<const QComboBox*>(c);
            Riga(c, "Text", S(combo->currentText()));
            Riga(c, "Hint", S(Suggerimento(c)));
            Riga(c, "Items", UnisciLista(DaLista(VociCombo(combo)), SegnoSezione), true);
        } else if (widgets::DerivaDa(c, QStringLiteral("TEdit"))) {
            Riga(c, "Caption", S(static_cast<const QLineEdit*>(c)->text()));
            Riga(c, "Hint", S(Suggerimento(c)));
        } else if (auto* lista = qobject_cast<const QTreeWidget*>(c);
                   lista && widgets::DerivaDa(c, QStringLiteral("TListView"))) {
            for (int n = 0; n < lista->columnCount(); ++n)
                Riga(c, "Col_" + std::to_string(n) + ".Caption", S(lista->headerItem()->text(n)), true);
        }
    }

private:
    std::string radice_;
    rtl::TStringList& righe_;
};

// The objects a window owns, in creation order below each parent.
QList<QObject*> Componenti(QObject* radice)
{
    // findChildren searches all descendants. Objects without a name are skipped, since their key
    // would have no component part.
    QList<QObject*> tutti;
    for (QObject* o : radice->findChildren<QObject*>())
        if (!o->objectName().isEmpty()) tutti << o;
    return tutti;
}

} // namespace

// The window title and hint use the root's own name twice, as in "FormMain.FormMain.Caption"; each
// named descendant follows.
void ApplicaTraduzione(QObject* radice, const rtl::TStringList& righe)
{
    const Traduttore t(radice, righe);
    // Only a top-level window has these keys. A root that is an embedded widget or not a widget
    // goes straight to its descendants.
    if (auto* finestra = qobject_cast<QWidget*>(radice); finestra && finestra->isWindow()) {
        QString v;
        if (t.Valore(radice, "Caption", v)) finestra->setWindowTitle(v);
        if (t.Valore(radice, "Hint", v)) finestra->setToolTip(v);
    }
    for (QObject* c : Componenti(radice)) t.Componente(c);
}

void EstraiTestiComponenti(QObject* radice, rtl::TStringList& righe)
{
    Estrattore e(radice, righe);
    if (auto* finestra = qobject_cast<QWidget*>(radice); finestra && finestra->isWindow()) {
        e.Riga(radice, "Caption", S(finestra->windowTitle()));
        e.Riga(radice, "Hint", S(finestra->toolTip()));
    }
    for (QObject* c : Componenti(radice)) e.Componente(c);
}

void SalvaTestiComponenti(QObject* radice, const std::string& percorso)
{
    rtl::TStringList righe;
    // The break is set before the lines are saved, so the file uses CR LF.
    righe.SetLineBreak("\r\n");
    EstraiTestiComponenti(radice, righe);
    // The folder is created first so that saving into a new folder can succeed.
    CreaCartella(rtl::ExtractFilePath(percorso));
    righe.SaveToFile(percorso);
}

bool TraduciComponenti(QObject* componente, const std::string& percorso)
{
    // A missing file shows the language-file error box and returns false. A file that fails to
    // read returns false without changing the window.
    if (!rtl::FileExists(percorso)) {
        MostraErroreFileLingua();
        return false;
    }
    rtl::TStringList righe;
    if (!LeggiFileLingua(percorso, righe)) return false;
    ApplicaTraduzione(componente, righe);
    return true;
}

void ImpostaLingua(QWidget* finestra, const std::string& lingua)
{
    // The current language is set, the dictionary is reloaded, and then the window is translated,
    // all from the same file path.
    ImpostaLinguaCorrente(lingua);
    const std::string percorso = FileLingua(lingua);
    CaricaLingua(percorso);
    TraduciComponenti(finestra, percorso);
}

} // namespace support
