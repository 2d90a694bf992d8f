// The reminder alarm's countdown on a one-second timer and a replaceable clock.
#include "Support/RealAlarm.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"

#include <cmath>
#include <cstdio>

namespace support {

namespace {

// Zero-padded to at least two digits; wider numbers are kept whole, so 125 gives "125".
std::string DueCifre(long long n)
{
    char testo[24];
    std::snprintf(testo, sizeof testo, "%02lld", n);
    return testo;
}

} // namespace

TRealAlarm::TRealAlarm(QObject* owner, Orologio orologio) : QObject(owner), orologio_(std::move(orologio))
{
    // One tick a second; the timer only starts in SetActive(true).
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TRealAlarm::Passo);
}

void TRealAlarm::SetAlarmTime(const std::string& testo)
{
    std::string t = testo;
    // "07" becomes "07.00.00", "07.30" becomes "07.30.00"; other lengths are parsed as given.
    if (t.size() == 2) t += ".00.00";
    else if (t.size() == 5) t += ".00";
    const rtl::TDateTime ora = rtl::StrToTime(t, rtl::FormatSettings::Italian());
    // The time's fraction of a day in whole seconds: 0.75 gives 64800, stored as "18.00.00"; the
    // modulo maps a value rounding to 86400 back to 0.
    const long long secondi = std::llround((ora - std::floor(ora)) * 86400.0) % 86400;
    alarmTime_ = DueCifre(secondi / 3600) + "." + DueCifre(secondi / 60 % 60) + "." + DueCifre(secondi % 60);
}

void TRealAlarm::SetActive(bool attivo)
{
    active_ = attivo;
    if (!attivo) {
        timer_.stop();
        return;
    }
    const rtl::TDateTime adesso = orologio_();
    // Always today: a time already past leaves nothing left, so the next step fires.
    momento_ = std::floor(adesso) + rtl::StrToTime(alarmTime_, rtl::FormatSettings::Italian());
    CalcolaResto();
    timer_.start();
}

void TRealAlarm::CalcolaResto()
{
    const double secondi = (momento_ - orologio_()) * 86400.0;
    // A moment already past counts as zero seconds left.
    resto_ = secondi > 0 ? std::llround(secondi) : 0;
}

void TRealAlarm::Passo()
{
    if (!active_) return;
    CalcolaResto();
    // The display is refreshed before the end check, so the firing step shows "00.00.00".
    if (ShowObject) ShowObject(DueCifre(Ore()) + "." + DueCifre(Minuti()) + "." + DueCifre(Secondi()));
    if (resto_ > 0) return;
    if (OnAlarm) OnAlarm(*this);
    // Deactivation follows OnAlarm, so a handler that reactivates the alarm is stopped again here.
    SetActive(false);
}

} // namespace support
