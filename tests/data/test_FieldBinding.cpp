// Binding rules without a window: bindable classes, names to fields, and the
// text a control hands to its field.
#include "data/FieldBinding.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace data;
using T = TipoAssociazione;

TEST(FieldBinding, NamesBindByPrefixAndFirstUnderscore)
{
    struct Caso { const char* nome; T tipo; const char* campo; };
    const Caso casi[] = {
        {"EditS_RagioneSociale", T::Testo, "RagioneSociale"},
        {"EditS_CstPn_Colore", T::Testo, "CstPn_Colore"}, // later underscores belong to the field
        {"EditKS_Pagamento", T::ChiaveTesto, "Pagamento"},
        {"EditI_Priorita", T::Indice, "Priorita"},
        {"EditB_Attivo", T::Booleano, "Attivo"},
        {"edits_Nome", T::Nessuna, ""}, // prefixes are case-sensitive
        {"LblNome", T::Nessuna, ""},
        {"EditX_Nome", T::Nessuna, ""},
    };
    for (const Caso& c : casi) {
        const Associazione a = AssociazioneDaNome(c.nome);
        EXPECT_EQ(a.tipo, c.tipo) << c.nome;
        EXPECT_EQ(a.campo, c.campo) << c.nome;
    }
}

TEST(FieldBinding, OnlyTheListedClassesTakePart)
{
    for (const char* c : {"TEdit", "TRxCalcEdit", "TFileNameEdit", "TDirectoryEdit", "TDateEdit", "TCurrencyEdit",
                          "TMaskEdit", "TRxSpinEdit", "TComboBox", "TMemo", "TCheckBox"})
        EXPECT_TRUE(ControlloAssociabile(c)) << c;
    for (const char* c : {"TFlatComboBox", "TFlatEdit", "TLabel", "tedit", "TEditX"})
        EXPECT_FALSE(ControlloAssociabile(c)) << c;
}

TEST(FieldBinding, TheTextAControlHandsToItsField)
{
    struct Caso { T tipo; const char* testo; bool data; const char* atteso; };
    const Caso casi[] = {
        {T::Testo, "  Rossi Srl  ", false, "Rossi Srl"},
        {T::ChiaveTesto, "RB - Ricevuta bancaria", false, "RB"},
        {T::ChiaveTesto, " RB  -  x - y", false, "RB"},
        {T::ChiaveTesto, "RB", false, ""}, // a key alone, without separator, stores nothing
        {T::Testo, "12/03/2024", true, "12/03/2024"},
        {T::Testo, " ", true, ""}, // an empty date stores null
    };
    for (const Caso& c : casi)
        EXPECT_EQ(TestoPerCampo(c.tipo, c.testo, SeparatorePredefinito, c.data), c.atteso) << c.testo;
    // A date that is none is refused, never stored as no date.
    for (const char* data : {"12/03/", "31/02/2024", "domani"})
        EXPECT_THROW(TestoPerCampo(T::Testo, data, SeparatorePredefinito, true), rtl::EConvertError) << data;
}
