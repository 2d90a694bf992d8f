// Ticking the documents of a bank-receipt run without the document list (for
// runs with no user at the list, such as the window pictures): the
// invoice archive's index of a year copied into TabellaDocumentiFiltrati with
// each row's whole amount, and the rows that can be collected ticked (a
// positive amount, a due date, a recipient with bank codes).
#pragma once

namespace data {
class TDC;
}

namespace archive {

class TArchivioDocumenti;

// The year 0 stands for the current year. Returns the number of ticked rows.
// The archive service's loaded index is left as it is.
int ScegliDocumentiRiba(data::TDC& dc, TArchivioDocumenti& archivio, int anno = 0);

} // namespace archive
