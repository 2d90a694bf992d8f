// The class names that the binding and the translation go by: the name of an
// object's class without its C++ namespace ("TEdit" for widgets::TEdit), and
// whether an object's class is, or derives from, a class of that name.
#pragma once

#include <QString>

#include <initializer_list>

class QObject;

namespace widgets {

QString NomeClasse(const QObject* oggetto);
bool DerivaDa(const QObject* oggetto, const QString& nomeClasse);
// True when the name is one of the names.
bool NomeTra(const QString& nome, std::initializer_list<const char*> nomi);

} // namespace widgets
