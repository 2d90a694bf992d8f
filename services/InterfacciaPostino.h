// What passes between the program (and Assist) and the mail library
// "libs/Postino.so": the send record, the attachment items, the certificate
// record and the three callbacks. The types stay in the global namespace with
// these names: they are part of the export's C++ name, which the program looks
// up exactly as written in NomeEsportazioneSendMail. Words are natural-width on
// this platform (pointers are 64 bits); their order is the record's.
#pragma once

#include <cstdint>

// The answer of the certificate question.
enum TVerifyChoice : int {
    vcRifiuta = 0,          // refuse: the send fails
    vcAccettaUnaVolta = 1,  // accept for this send
    vcAccettaERicorda = 2,  // accept and keep it as trusted ("Smtp.cer")
};

// The certificate the server presented, valid only during the question.
struct StructCertificate {
    std::int32_t AnnoRilascio, MeseRilascio, GiornoRilascio, OraRilascio, MinutoRilascio, SecondoRilascio;
    std::int32_t AnnoScadenza, MeseScadenza, GiornoScadenza, OraScadenza, MinutoScadenza, SecondoScadenza;
    const unsigned char* Seriale;
    std::int32_t LunghezzaSeriale;
    const char* Nome; // the subject's common name, or the whole subject
};

// One attachment: the full path, a text always passed empty, the bare file name.
struct StructAllegato {
    const char* Percorso;
    const char* Vuoto;
    const char* NomeFile;
};

// The send record. Words 1, 3, 5, 7 and 9 carry nothing and are zero.
struct StructSendMail {
    const char* Server;         // 0: the SMTP server's host name or address
    std::intptr_t Parola1;
    const char* FileEml;        // 2: the finished ".eml" file (headers and text)
    std::intptr_t Parola3;
    const char* Utente;         // 4: empty for a server without authentication
    std::intptr_t Parola5;
    const char* Password;       // 6
    std::intptr_t Parola7;
    std::int32_t Porta;         // 8: 465 TLS from the start, any other STARTTLS; -1 or 0: 25
    std::int32_t Parola9;
    std::int32_t Timeout;       // 10: seconds without progress before the time-out question
    StructAllegato* Allegati;   // 11: the first item, null when there is none
    std::int32_t NumeroAllegati;// 12
};

// Callbacks, called on the thread that called SendMail, the context last.
using TVerificaCertificatoDll = TVerifyChoice (*)(StructCertificate* certificato, void* contesto);
using TAvanzamentoDll = void (*)(int fatti, int totale, void* contesto);
using TTimeoutDll = void (*)(bool* riprova, void* contesto);

// Sends the mail; returns the error text, empty when the mail was sent. The text
// is the library's and stays valid until the next call on the same thread.
char* SendMail(StructSendMail mail, char* certificatoFidato, char* certificatoPresentato,
               TVerificaCertificatoDll verifica, TAvanzamentoDll avanzamento, TTimeoutDll timeout, void* contesto);
using TSendMailDll = char* (*)(StructSendMail, char*, char*, TVerificaCertificatoDll, TAvanzamentoDll, TTimeoutDll,
                               void*);

inline constexpr const char* NomeEsportazioneSendMail =
    "_Z8SendMail14StructSendMailPcS0_PF13TVerifyChoiceP17StructCertificatePvEPFviiS4_EPFvPbS4_ES4_";
