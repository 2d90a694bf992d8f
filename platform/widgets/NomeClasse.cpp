// Class names without namespace, from the Qt meta-objects.
#include "platform/widgets/NomeClasse.h"

#include <QMetaObject>
#include <QObject>

namespace widgets {

namespace {

// Keeps only what follows the last "::", so "widgets::TEdit" gives "TEdit" and a name without a
// namespace comes back whole; the meta-object's name is read as Latin-1.
QString SenzaNamespace(const char* nome)
{
    const QString s = QString::fromLatin1(nome);
    const qsizetype i = s.lastIndexOf(QLatin1String("::"));
    return i < 0 ? s : s.mid(i + 2);
}

} // namespace

// A null object gives an empty string.
QString NomeClasse(const QObject* oggetto)
{
    return oggetto ? SenzaNamespace(oggetto->metaObject()->className()) : QString();
}

// Walks from the object's own meta-object up through superClass() until there is none, so a
// TFlatPanel matches "TFlatPanel", "TPanel" and "QFrame"; a null object matches nothing.
bool DerivaDa(const QObject* oggetto, const QString& nomeClasse)
{
    for (const QMetaObject* m = oggetto ? oggetto->metaObject() : nullptr; m; m = m->superClass())
        if (SenzaNamespace(m->className()) == nomeClasse) return true;
    return false;
}

bool NomeTra(const QString& nome, std::initializer_list<const char*> nomi)
{
    for (const char* n : nomi)
        if (nome == QLatin1String(n)) return true;
    return false;
}

} // namespace widgets
