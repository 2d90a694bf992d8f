// What the registry window tests share: a data tree with one company whose
// tables are loaded, a registry window shown and active, keys typed into the
// control that holds the focus, and the table file read back from disk.
#pragma once

#include "Support/ScriptedDialogs.h"
#include "masterdata/ui/FormTabellaBase.h"
#include "memtable/TnuvMemTable.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/QtApp.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace registriprova {

struct Ambiente {
    Ambiente()
    {
        testsupport::EnsureWidgetApp();
        albero.AggiungiDitta("Prova");
        albero.Passa("Prova");
    }
    datatest::DataTree albero;
    support::ScriptedDialogs dialoghi;

    data::TDC& DC() { return *albero.dc; }
    // The bytes of the table file, "" when there is none.
    std::string File(const std::string& nome)
    {
        std::ifstream in(albero.Dati() + nome + ".DAT", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Shows the window and makes it the active one, as a user finds it.
inline void Mostra(QWidget* finestra)
{
    finestra->show();
    QApplication::setActiveWindow(finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(finestra));
}

inline QWidget* Fuoco()
{
    return QApplication::focusWidget();
}

// A key pressed and released on the control that holds the focus.
inline void Premi(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    ASSERT_NE(Fuoco(), nullptr);
    QTest::keyClick(Fuoco(), tasto, modificatori);
}

inline void Scrivi(const QString& testo)
{
    ASSERT_NE(Fuoco(), nullptr);
    QTest::keyClicks(Fuoco(), testo);
}

// Moves the focus with Tab until the named control has it.
inline void TabFino(const char* nome)
{
    for (int i = 0; i < 40 && (!Fuoco() || Fuoco()->objectName() != nome); ++i) Premi(Qt::Key_Tab);
    ASSERT_TRUE(Fuoco() && Fuoco()->objectName() == nome) << "Tab never reaches " << nome;
}

inline std::string Valore(memtable::TnuvMemTable& t, const char* campo)
{
    return t.FieldByName(campo)->AsString();
}

} // namespace registriprova
