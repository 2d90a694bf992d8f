/*
 * Exercises two helpers that build menus and image lists. CaricaMenuFiles empties the menu and, if
 * the pattern's folder is missing, creates it. It then adds one action per matching file, labelled
 * by the name without its extension and sorted by name. Each action carries the given number as
 * data and is passed to the click callback. ListaImmaginiSistema returns a list owned by the given
 * object only for the exact names "LARGE" and "SMALL".
 */
#include "Support/ui/ImmaginiSistema.h"
#include "Support/ui/MenuFiles.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QMenu>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Gathers the action texts in menu order, so the comparison also checks the sort.
QStringList Voci(const QMenu& menu)
{
    QStringList voci;
    for (const QAction* a : menu.actions())
        voci << a->text();
    return voci;
}

} // namespace

TEST(CaricaMenuFiles, ReplacesItemsWithTheMatchingFilesInNameOrder)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    const std::string cartella = dir.file("Templates/");
    QMenu menu;
    // This old item must disappear: even an empty folder leaves the menu empty.
    menu.addAction("vecchia");

    support::CaricaMenuFiles(menu, cartella + "*.pnt", 3);
    EXPECT_TRUE(Voci(menu).isEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(cartella)) << "the missing folder is created";

    // The .nts file shares a base name but not the pattern, so "Affitto mensile" appears once.
    for (const char* nome : {"Templates/Zeta.pnt", "Templates/Affitto mensile.pnt", "Templates/Affitto mensile.nts"})
        dir.write(nome, "x");
    int cliccato = -1;
    support::CaricaMenuFiles(menu, cartella + "*.pnt", 3, [&](QAction& a) { cliccato = a.data().toInt(); });

    EXPECT_EQ(Voci(menu), (QStringList{"Affitto mensile", "Zeta"}));
    // Index 1 is "Zeta"; the callback sees the 3 given to the load, whatever file was clicked.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(cliccato, 3);
}

TEST(ListaImmaginiSistema, OnlyTheTwoExactSizesGiveAList)
{
    testsupport::EnsureWidgetApp();
    QObject proprietario;
    EXPECT_EQ(support::ListaImmaginiSistema("LARGE", &proprietario)->Width(), 32);
    EXPECT_EQ(support::ListaImmaginiSistema("SMALL", &proprietario)->Width(), 16);
    EXPECT_EQ(support::ListaImmaginiSistema("large", &proprietario), nullptr);
    // The lowercase name yields null and creates nothing, so only two children exist.
    EXPECT_EQ(proprietario.children().size(), 2);
}
